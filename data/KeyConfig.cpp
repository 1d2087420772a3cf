/*
 * Edits the [database] section of a settings file in memory, line by line, and writes the file
 * back whole. The constructor loads the lines. value() and retiredKeys() scan them while tracking
 * the current section. setValue() rewrites, inserts or removes one line inside the section.
 * Nothing reaches the disk until save() runs, so several setters share one atomic write.
 */
#include "data/KeyConfig.h"

#include "data/PrivateFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace zorv {

namespace {
// SHA-256 of the shipped value: recognised without keeping it in the code.
constexpr char kShippedKeyDigest[] = "be9423b5735e2d06c67b78a8260edd2bfba5158f72c1c959fe7596d21b42eb3d";

bool isSectionLine(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}
} // namespace

KeyConfig::KeyConfig(QString path) : m_path(std::move(path)) {
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        m_lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Splitting text that ends in a newline leaves an empty last line. Dropping it stops
        // save(), which appends a newline, from adding a blank line on each round trip.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
    }
}

qsizetype KeyConfig::section() {
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).trimmed() == QStringLiteral("[database]"))
            return i;
    m_lines.append(QStringLiteral("[database]"));
    return m_lines.size() - 1;
}

QString KeyConfig::value(const QString& name) const {
    bool inDatabase = false;
    for (const QString& line : m_lines) {
        if (isSectionLine(line)) {
            inDatabase = line.trimmed() == QStringLiteral("[database]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines with no = and lines that start with one. The first matching entry
        // wins, and later duplicates are ignored.
        if (inDatabase && eq > 0 && line.left(eq).trimmed() == name)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

void KeyConfig::setValue(const QString& name, const QString& value) {
    const qsizetype head = section();
    qsizetype end = head + 1;
    // end stops at the next section header or at the line count, which bounds the [database]
    // block.
    while (end < m_lines.size() && !isSectionLine(m_lines.at(end)))
        ++end;
    for (qsizetype i = head + 1; i < end; ++i) {
        const QString& line = m_lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first matching line is changed; an empty value removes it, and adds nothing
        // when the entry is absent.
        if (eq > 0 && line.left(eq).trimmed() == name) {
            if (value.isEmpty())
                m_lines.removeAt(i);
            else
                m_lines[i] = name + QLatin1Char('=') + value;
            return;
        }
    }
    if (!value.isEmpty())
        m_lines.insert(end, name + QLatin1Char('=') + value);
}

QList<KeyConfig::RetiredKey> KeyConfig::retiredKeys() const {
    static const QRegularExpression name(QStringLiteral("^retired_key_([1-9][0-9]*)$"));
    QList<RetiredKey> out;
    bool inDatabase = false;
    for (const QString& line : m_lines) {
        if (isSectionLine(line)) {
            inDatabase = line.trimmed() == QStringLiteral("[database]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inDatabase || eq <= 0)
            continue;
        // The pattern rejects retired_key_0 and retired_key_01, and lines with empty values are
        // skipped.
        const auto match = name.match(line.left(eq).trimmed());
        const QString key = line.mid(eq + 1).trimmed();
        if (!match.hasMatch() || key.isEmpty())
            continue;
        const int number = match.captured(1).toInt();
        // retired_at is looked up by the same number; when it is missing, retiredAt is empty.
        out.append({number, key, value(QStringLiteral("retired_at_%1").arg(number))});
    }
    std::sort(out.begin(), out.end(), [](const RetiredKey& a, const RetiredKey& b) { return a.number > b.number; });
    return out;
}

void KeyConfig::retireKey(const QString& key, const QDateTime& when) {
    if (key.isEmpty())
        return;
    const QList<RetiredKey> retired = retiredKeys();
    for (const RetiredKey& r : retired)
        if (r.key == key)
            return;
    // The next number follows the highest one kept, not the count: with entries 1 and 3 the next
    // is 4.
    const int number = retired.isEmpty() ? 1 : retired.first().number + 1;
    setValue(QStringLiteral("retired_key_%1").arg(number), key);
    setValue(QStringLiteral("retired_at_%1").arg(number), when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

QList<KeyConfig::RecordedKey> KeyConfig::recordedKeys() const {
    QList<RecordedKey> out;
    if (const QString k = key(); !k.isEmpty())
        out.append({QStringLiteral("current key"), k});
    if (const QString k = pendingKey(); !k.isEmpty())
        out.append({QStringLiteral("pending key (of an unfinished rekey)"), k});
    for (const RetiredKey& r : retiredKeys())
        out.append({r.retiredAt.isEmpty()
                        ? QStringLiteral("retired key %1").arg(r.number)
                        : QStringLiteral("retired key %1 (retired %2)").arg(r.number).arg(r.retiredAt),
                    r.key});
    return out;
}

QString KeyConfig::save() const {
    // Always ends with exactly one newline, the one the constructor strips.
    return PrivateFile::writeAtomically(m_path, (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QString KeyConfig::generateKey() {
    QByteArray bytes(32, Qt::Uninitialized);
    // Fills the 32 bytes as eight 32-bit words; toHex then gives 64 hex digits, upper-cased.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper()));
}

bool KeyConfig::isRawKey(const QString& key) {
    static const QRegularExpression raw(QStringLiteral("^x'[0-9A-Fa-f]{64}'$"));
    return raw.match(key).hasMatch();
}

bool KeyConfig::isShippedKey(const QString& key) {
    // toHex gives lower-case digits, so the lower-case digest compares equal.
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex() == kShippedKeyDigest;
}

} // namespace zorv

#include "data/KeyConfig.h"

#include "data/PrivateFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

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
        if (inDatabase && eq > 0 && line.left(eq).trimmed() == name)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

void KeyConfig::setValue(const QString& name, const QString& value) {
    const qsizetype head = section();
    qsizetype end = head + 1;
    while (end < m_lines.size() && !isSectionLine(m_lines.at(end)))
        ++end;
    for (qsizetype i = head + 1; i < end; ++i) {
        const QString& line = m_lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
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

QString KeyConfig::save() const {
    return PrivateFile::writeAtomically(m_path, (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QString KeyConfig::generateKey() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper()));
}

bool KeyConfig::isRawKey(const QString& key) {
    static const QRegularExpression raw(QStringLiteral("^x'[0-9A-Fa-f]{64}'$"));
    return raw.match(key).hasMatch();
}

bool KeyConfig::isShippedKey(const QString& key) {
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex() == kShippedKeyDigest;
}

} // namespace zorv

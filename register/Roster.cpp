#include "register/Roster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace zorv::residence {

namespace {

bool formulaLike(const QString& cell) {
    return !cell.isEmpty() && u"=+-@"_s.contains(cell.front());
}

void addRow(Roster& roster, QStringList cells, int line) {
    for (QString& cell : cells) {
        cell = cell.trimmed();
        if (cell.size() > 1 && cell.front() == u'\'' && formulaLike(cell.sliced(1)))
            cell.remove(0, 1);
    }
    while (!cells.isEmpty() && cells.back().isEmpty())
        cells.removeLast();
    if (cells.isEmpty())
        return;
    if (roster.header.isEmpty()) {
        for (QString& name : cells)
            name.remove(u' ').remove(u'\u3000').remove(u'\t');
        roster.header = std::move(cells);
        return;
    }
    roster.rows.append(std::move(cells));
    roster.line.append(line);
}

// Column index of a cell reference such as "AB12" (0 for A).
int columnOf(QStringView ref) {
    int column = 0;
    for (const QChar c : ref) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// An entry of the archive; null when it is not there.
std::optional<QByteArray> entry(unzFile zip, const char* name) {
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    QByteArray data;
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    const bool ok = unzCloseCurrentFile(zip) == UNZ_OK && n == 0;
    if (!ok)
        throw RosterError{u"无法读取文件中的 %1"_s.arg(QString::fromLatin1(name))};
    return data;
}

// A part named by a relationship: its target, from the folder of the part that names it,
// or from the package's root when it begins with '/'.
QString partPath(const QString& folder, const QString& target) {
    return QDir::cleanPath(target.startsWith(u'/') ? target.sliced(1) : folder + target);
}

// The relationships of a .rels part: id → target, and the target of the first one of a type.
struct Relationships {
    QHash<QString, QString> targets;
    QHash<QString, QString> byType; // by the last part of the type's URI
    QString ofType(const QString& typeEnd) const { return byType.value(typeEnd); }
};

Relationships relationships(const QByteArray& data) {
    Relationships out;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship"_s)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString target = a.value(u"Target"_s).toString();
        out.targets.insert(a.value(u"Id"_s).toString(), target);
        const QString type = a.value(u"Type"_s).toString();
        const QString typeEnd = type.sliced(type.lastIndexOf(u'/') + 1);
        if (!out.byType.contains(typeEnd))
            out.byType.insert(typeEnd, target);
    }
    return out;
}

// Where the first sheet a spreadsheet program shows (the first tab not hidden) and the
// shared strings are kept: named by the workbook, which need not call them sheet1.xml.
struct SheetParts {
    QString sheet = u"xl/worksheets/sheet1.xml"_s;
    QString strings = u"xl/sharedStrings.xml"_s;
};

SheetParts sheetParts(unzFile zip) {
    SheetParts parts;
    const Relationships package = relationships(entry(zip, "_rels/.rels").value_or(QByteArray()));
    const QString named = package.ofType(u"officeDocument"_s);
    const QString workbook = partPath(QString(), named.isEmpty() ? u"xl/workbook.xml"_s : named);
    const std::optional<QByteArray> book = entry(zip, workbook.toUtf8().constData());
    if (!book)
        return parts; // a bare package: the usual names
    const QString folder = workbook.left(workbook.lastIndexOf(u'/') + 1);
    const QString relsName = folder + u"_rels/"_s + workbook.sliced(folder.size()) + u".rels"_s;
    const Relationships rels = relationships(entry(zip, relsName.toUtf8().constData()).value_or(QByteArray()));
    if (const QString strings = rels.ofType(u"sharedStrings"_s); !strings.isEmpty())
        parts.strings = partPath(folder, strings);

    QString first;
    QString firstShown;
    QXmlStreamReader xml(*book);
    while (!xml.atEnd() && firstShown.isEmpty()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"sheet"_s)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString id =
            a.value(u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"_s, u"id"_s).toString();
        if (first.isEmpty())
            first = id;
        if (a.value(u"state"_s).isEmpty() || a.value(u"state"_s) == u"visible"_s)
            firstShown = id;
    }
    const QString target = rels.targets.value(firstShown.isEmpty() ? first : firstShown);
    if (!target.isEmpty())
        parts.sheet = partPath(folder, target);
    return parts;
}

// The text of the <t> elements of the current element, phonetic runs left out.
QString textOf(QXmlStreamReader& xml) {
    QString text;
    const QStringView end = xml.name();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"rPh"_s)
            xml.skipCurrentElement();
        else if (xml.name() == u"t"_s)
            text += xml.readElementText();
    }
    return text;
}

QStringList sharedStrings(const QByteArray& data) {
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si"_s)
            strings.append(textOf(xml));
    }
    return strings;
}

// Numbers as a spreadsheet shows them: whole numbers without a point (a student number
// stored as a number stays 2004001).
QString numberText(const QString& raw) {
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (ok && v == double(qint64(v)) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return ok ? QString::number(v, 'g', 15) : raw;
}

} // namespace

QString decodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        throw RosterError{u"无法识别文件的编码"_s};
    return gb.decode(bytes);
}

Roster parseCsv(const QString& text) {
    Roster roster;
    QStringList cells;
    QString cell;
    bool quoted = false;
    int line = 1;
    int recordLine = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            cells.append(std::exchange(cell, {}));
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            cells.append(std::exchange(cell, {}));
            addRow(roster, std::exchange(cells, {}), recordLine);
            recordLine = ++line;
        } else {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !cells.isEmpty()) {
        cells.append(cell);
        addRow(roster, cells, recordLine);
    }
    return roster;
}

Roster readXlsx(const QString& path) {
    const Zip zip(unzOpen(QFile::encodeName(path).constData()));
    if (!zip)
        throw RosterError{u"无法打开文件：%1"_s.arg(path)};
    const SheetParts parts = sheetParts(zip.get());
    const QStringList strings =
        sharedStrings(entry(zip.get(), parts.strings.toUtf8().constData()).value_or(QByteArray()));
    std::optional<QByteArray> sheet = entry(zip.get(), parts.sheet.toUtf8().constData());
    if (!sheet)
        throw RosterError{u"文件中没有工作表"_s};

    Roster roster;
    QXmlStreamReader xml(*sheet);
    QStringList cells;
    int line = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"row"_s) {
            addRow(roster, std::exchange(cells, {}), line);
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row"_s) {
            const int r = xml.attributes().value(u"r"_s).toInt();
            line = r > 0 ? r : line + 1;
        } else if (xml.name() == u"c"_s) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString type = attributes.value(u"t"_s).toString();
            const QStringView ref = attributes.value(u"r"_s);
            const int column = ref.isEmpty() ? int(cells.size()) : columnOf(ref);
            QString value;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v"_s) {
                    const QString raw = xml.readElementText();
                    if (type == u"s"_s)
                        value = strings.value(raw.toInt());
                    else if (type.isEmpty() || type == u"n"_s)
                        value = numberText(raw);
                    else
                        value = raw;
                } else if (xml.name() == u"is"_s) {
                    value = textOf(xml);
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (column >= 0 && column < 16384) {
                while (cells.size() <= column)
                    cells.append(QString());
                cells[column] = value;
            }
        }
    }
    if (xml.hasError())
        throw RosterError{u"工作表无法读取：%1"_s.arg(xml.errorString())};
    return roster;
}

Roster readRoster(const QString& path) {
    if (QFileInfo(path).suffix().compare(u"xlsx"_s, Qt::CaseInsensitive) == 0)
        return readXlsx(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RosterError{u"无法打开文件：%1"_s.arg(path)};
    return parseCsv(decodeText(file.readAll()));
}

} // namespace zorv::residence

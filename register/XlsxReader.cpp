// The .xlsx side of Roster.h: the package's parts are inflated a chunk at a time and fed
// to the XML reader as it asks for more, so no part is held whole.

#include "register/Roster.h"
#include "register/RosterBuilder.h"
#include "register/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace zorv::residence {

namespace {

using Limits = RosterLimits;
using Token = QXmlStreamReader::TokenType;

// The tokens of one part. No token's text or name outlives the next call of next():
// the reader reuses its buffers, so a view of them is copied or compared at once.
class PartXml {
public:
    // `tick` runs for every chunk inflated (to report progress and hear a cancel).
    PartXml(ZipPackage& zip, QString what, const std::function<void()>& tick)
        : m_zip(zip), m_what(std::move(what)), m_tick(tick) {}

    // The next token; EndDocument at the end of the part. Throws RosterError on XML the
    // reader refuses or a part that ends before its root element does.
    Token next() {
        for (;;) {
            const Token token = m_xml.readNext();
            if (token == Token::StartElement) {
                if (++m_depth > Limits::XmlDepth)
                    throw RosterError{
                        u"名册文件中的%1嵌套超过了 %2 层的上限，无法读取"_s.arg(m_what).arg(Limits::XmlDepth)};
                m_root = true;
            } else if (token == Token::EndElement) {
                --m_depth;
            }
            if (token != Token::Invalid)
                return token;
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                fail();
            const QByteArray more = m_zip.read();
            if (more.isEmpty()) {
                if (m_root && m_depth == 0)
                    return Token::EndDocument;
                fail();
            }
            m_xml.addData(more);
            if (m_tick)
                m_tick();
        }
    }
    // Reads on to the end of the element just started.
    void skipElement() {
        for (const int depth = m_depth; m_depth >= depth;)
            if (next() == Token::EndDocument)
                return;
    }
    int depth() const { return m_depth; }
    const QXmlStreamReader& xml() const { return m_xml; }

private:
    [[noreturn]] void fail() const { throw RosterError{u"%1无法读取：%2"_s.arg(m_what, m_xml.errorString())}; }

    ZipPackage& m_zip;
    QString m_what;
    const std::function<void()>& m_tick;
    QXmlStreamReader m_xml;
    int m_depth = 0;
    bool m_root = false;
};

// The text of the <t> elements of the element just started, phonetic runs (<rPh>) left
// out, up to its end; `line` names the row in the message of a text too long.
QString textOf(PartXml& part, int line) {
    QString text;
    const int depth = part.depth();
    bool inText = false;
    int textDepth = 0;
    for (Token token = part.next(); token != Token::EndDocument && part.depth() >= depth; token = part.next()) {
        if (token == Token::StartElement) {
            if (part.xml().name() == u"rPh"_s) {
                part.skipElement();
            } else if (!inText && part.xml().name() == u"t"_s) {
                inText = true;
                textDepth = part.depth();
            }
        } else if (token == Token::EndElement) {
            if (inText && part.depth() < textDepth)
                inText = false;
        } else if (token == Token::Characters && inText) {
            RosterBuilder::checkLength(text.size() + part.xml().text().size(), line);
            text += part.xml().text();
        }
    }
    return text;
}

// All the character data up to the end of the element just started (a cell's <v>).
QString valueOf(PartXml& part, int line) {
    QString text;
    const int depth = part.depth();
    for (Token token = part.next(); token != Token::EndDocument && part.depth() >= depth; token = part.next())
        if (token == Token::Characters) {
            RosterBuilder::checkLength(text.size() + part.xml().text().size(), line);
            text += part.xml().text();
        }
    return text;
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

const QString RelationshipsWhat = u"关系表"_s;

Relationships relationships(ZipPackage& zip, const QString& name, const std::function<void()>& tick) {
    Relationships out;
    if (!zip.open(name, RelationshipsWhat))
        return out;
    PartXml part(zip, RelationshipsWhat, tick);
    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token != Token::StartElement || part.xml().name() != u"Relationship"_s)
            continue;
        if (out.targets.size() >= Limits::Entries)
            throw RosterError{u"名册文件中的条目超过了 %1 个的上限，无法读取"_s.arg(Limits::Entries)};
        const QXmlStreamAttributes a = part.xml().attributes();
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

SheetParts sheetParts(ZipPackage& zip, const std::function<void()>& tick) {
    SheetParts parts;
    const Relationships package = relationships(zip, u"_rels/.rels"_s, tick);
    const QString named = package.ofType(u"officeDocument"_s);
    const QString workbook = partPath(QString(), named.isEmpty() ? u"xl/workbook.xml"_s : named);
    const QString folder = workbook.left(workbook.lastIndexOf(u'/') + 1);
    const QString relsName = folder + u"_rels/"_s + workbook.sliced(folder.size()) + u".rels"_s;
    const Relationships rels = relationships(zip, relsName, tick);
    if (const QString strings = rels.ofType(u"sharedStrings"_s); !strings.isEmpty())
        parts.strings = partPath(folder, strings);

    const QString what = u"工作簿"_s;
    if (!zip.open(workbook, what))
        return parts; // a bare package: the usual names
    QString first;
    QString firstShown;
    PartXml part(zip, what, tick);
    for (Token token = part.next(); token != Token::EndDocument && firstShown.isEmpty(); token = part.next()) {
        if (token != Token::StartElement || part.xml().name() != u"sheet"_s)
            continue;
        const QXmlStreamAttributes a = part.xml().attributes();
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

// The shared string table, each text as a cell keeps it.
QStringList sharedStrings(ZipPackage& zip, const QString& name, const std::function<void()>& tick) {
    QStringList strings;
    const QString what = u"共享字符串表"_s;
    if (!zip.open(name, what))
        return strings;
    PartXml part(zip, what, tick);
    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token != Token::StartElement || part.xml().name() != u"si"_s)
            continue;
        if (strings.size() >= Limits::SharedStrings)
            throw RosterError{u"名册文件中的共享字符串超过了 %1 个的上限，无法读取"_s.arg(Limits::SharedStrings)};
        strings.append(RosterBuilder::cellText(textOf(part, 0)));
    }
    return strings;
}

// Numbers as a spreadsheet shows them: whole numbers without a point (a student number
// stored as a number stays 2004001).
QString numberText(const QString& raw) {
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (ok && std::abs(v) < 1e15 && v == double(qint64(v)))
        return QString::number(qint64(v));
    return ok ? QString::number(v, 'g', 15) : RosterBuilder::cellText(raw);
}

// Column index of a cell reference such as "AB12" (0 for A); SheetColumns for a
// reference beyond the sheet's last column, -1 for one without letters.
int columnOf(QStringView ref) {
    int column = 0;
    for (const QChar c : ref) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > Limits::SheetColumns)
            return Limits::SheetColumns;
    }
    return column - 1;
}

// The value of the <c> element just started, as the roster keeps it.
QString cellValue(PartXml& part, const QString& type, const QStringList& strings, int line) {
    QString value;
    const int depth = part.depth();
    for (Token token = part.next(); token != Token::EndDocument && part.depth() >= depth; token = part.next()) {
        if (token != Token::StartElement)
            continue;
        if (part.xml().name() == u"v"_s) {
            const QString raw = valueOf(part, line);
            if (type == u"s"_s)
                value = strings.value(raw.trimmed().toInt());
            else if (type.isEmpty() || type == u"n"_s)
                value = numberText(raw);
            else
                value = RosterBuilder::cellText(raw);
        } else if (part.xml().name() == u"is"_s) {
            value = RosterBuilder::cellText(textOf(part, line));
        } else {
            part.skipElement(); // a formula (its result is in <v>), or anything else
        }
    }
    return value;
}

Roster sheetRows(PartXml& part, const QStringList& strings) {
    RosterBuilder roster;
    QStringList cells;
    int line = 0;
    int nextColumn = 0;
    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token == Token::EndElement && part.xml().name() == u"row"_s) {
            roster.addRow(std::exchange(cells, {}), line);
            continue;
        }
        if (token != Token::StartElement)
            continue;
        if (part.xml().name() == u"row"_s) {
            const int r = part.xml().attributes().value(u"r"_s).toInt();
            line = r > 0 && r <= Limits::SheetRows ? r : std::min(line + 1, Limits::SheetRows);
            nextColumn = 0;
        } else if (part.xml().name() == u"c"_s) {
            const QXmlStreamAttributes attributes = part.xml().attributes();
            const QString type = attributes.value(u"t"_s).toString();
            const QStringView ref = attributes.value(u"r"_s);
            const int column = ref.isEmpty() ? nextColumn : columnOf(ref);
            const QString value = cellValue(part, type, strings, line);
            if (column < 0 || column >= Limits::SheetColumns)
                continue; // no cell of the sheet
            nextColumn = column + 1;
            if (value.isEmpty() && column >= Limits::Columns)
                continue;
            RosterBuilder::checkColumn(column, line);
            while (cells.size() <= column)
                cells.append(QString());
            cells[column] = value;
        }
    }
    return roster.take();
}

Roster readPackage(QByteArray bytes, const QString& file, const RosterProgress& progress) {
    ZipPackage zip(std::move(bytes), file);
    // Progress over the bytes of the shared strings and the sheet, as they are read.
    qint64 start = 0;
    qint64 total = 0;
    const std::function<void()> tick = [&] {
        if (progress && !progress(std::min(zip.inflated() - start, total), total))
            throw RosterCancelled{};
    };
    const SheetParts parts = sheetParts(zip, tick);
    const qint64 sheetSize = zip.declaredSize(parts.sheet);
    if (sheetSize < 0)
        throw RosterError{u"文件中没有工作表"_s};
    start = zip.inflated();
    total = std::max<qint64>(zip.declaredSize(parts.strings), 0) + sheetSize;
    const QStringList strings = sharedStrings(zip, parts.strings, tick);
    const QString what = u"工作表"_s;
    if (!zip.open(parts.sheet, what))
        throw RosterError{u"文件中没有工作表"_s};
    PartXml sheet(zip, what, tick);
    return sheetRows(sheet, strings);
}

} // namespace

Roster readXlsx(const QByteArray& package, const RosterProgress& progress) {
    return readPackage(package, u"名册"_s, progress);
}

Roster readXlsx(const QString& path, const RosterProgress& progress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RosterError{u"无法打开文件：%1"_s.arg(path)};
    if (file.size() > Limits::FileBytes)
        throw RosterError{u"名册文件超过了 %1 MB 的上限，无法读取"_s.arg(Limits::FileBytes / Limits::MiB)};
    return readPackage(file.read(Limits::FileBytes), path, progress);
}

} // namespace zorv::residence

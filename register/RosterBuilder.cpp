/*
 * Implements RosterBuilder's rules. These are the clean-up of a cell, the length and column checks
 * that throw RosterError, and the collecting of lines, which counts cells against RosterLimits and
 * keeps the header apart.
 */
#include "register/RosterBuilder.h"

using namespace Qt::StringLiterals;

namespace zorv::residence {

namespace {

bool formulaLike(QStringView cell) {
    return !cell.isEmpty() && u"=+-@"_s.contains(cell.front());
}

} // namespace

QString RosterBuilder::cellText(const QString& raw) {
    QString cell = raw.trimmed();
    // Only an apostrophe before =, +, - or @ is dropped: "'=1" becomes "=1", while "'abc" and a
    // lone "'" stay as they are.
    if (cell.size() > 1 && cell.front() == u'\'' && formulaLike(QStringView(cell).sliced(1)))
        cell.remove(0, 1);
    return cell;
}

void RosterBuilder::checkLength(qsizetype chars, int line) {
    if (chars <= RosterLimits::CellChars)
        return;
    // A line of 0 or below cannot be named, so the message leaves the row out.
    if (line <= 0) // a shared string, not yet in a row
        throw RosterError{u"名册中有文字超过了 %1 个字符的上限，无法读取"_s.arg(RosterLimits::CellChars)};
    throw RosterError{u"名册第 %1 行有单元格超过了 %2 个字符的上限，无法读取"_s.arg(line).arg(RosterLimits::CellChars)};
}

void RosterBuilder::checkColumn(qsizetype column, int line) {
    if (column >= RosterLimits::Columns)
        throw RosterError{u"名册第 %1 行超过了 %2 列的上限，无法读取"_s.arg(line).arg(RosterLimits::Columns)};
}

void RosterBuilder::addRow(QStringList cells, int line) {
    // Trailing empty cells go first, so an all-empty line is skipped, and the column check sees
    // the last non-empty cell only.
    while (!cells.isEmpty() && cells.back().isEmpty())
        cells.removeLast();
    if (cells.isEmpty())
        return;
    checkColumn(cells.size() - 1, line);
    // The total counts the cells kept, header included, so padding dropped above costs nothing.
    m_cells += cells.size();
    if (m_cells > RosterLimits::Cells)
        throw RosterError{u"名册超过了 %1 个单元格的上限，无法读取"_s.arg(RosterLimits::Cells)};
    if (m_roster.header.isEmpty()) {
        // Header names lose spaces, ideographic spaces and tabs, so a typed "学 号" matches "学号".
        for (QString& name : cells)
            name.remove(u' ').remove(u'\u3000').remove(u'\t');
        m_roster.header = std::move(cells);
        return;
    }
    // The row limit counts only lines under the header.
    if (m_roster.rows.size() >= RosterLimits::Rows)
        throw RosterError{u"名册超过了 %1 行的上限，无法读取"_s.arg(RosterLimits::Rows)};
    m_roster.rows.append(std::move(cells));
    m_roster.line.append(line);
}

} // namespace zorv::residence

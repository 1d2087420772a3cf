#pragma once

#include "register/Roster.h"

namespace zorv::residence {

// Collects a roster line by line, within RosterLimits: the first line not blank is the
// header, blank lines are left out, and a roster that grows beyond a limit is refused.
class RosterBuilder {
public:
    // A cell as the roster keeps it: trimmed, and the quote a spreadsheet puts before a
    // text that would read as a formula taken off. A text that needs neither is returned
    // as it is, sharing its data (a shared string used in many cells stays one string).
    static QString cellText(const QString& raw);
    // Refuses a cell longer than a spreadsheet cell holds; `line` 0 for a text of no line.
    static void checkLength(qsizetype chars, int line);
    // Refuses a non-empty cell beyond the last column a roster may have.
    static void checkColumn(qsizetype column, int line);

    // Cells already passed through cellText; trailing empty cells are dropped.
    void addRow(QStringList cells, int line);
    Roster take() { return std::move(m_roster); }

private:
    Roster m_roster;
    qint64 m_cells = 0;
};

} // namespace zorv::residence

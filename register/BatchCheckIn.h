#pragma once

#include "data/Row.h"
#include "register/Roster.h"

#include <functional>

namespace zorv {

class Connection;

namespace residence {

// The roster columns a batch check-in cannot do without; the others (年制, 年度, 班级,
// 所属学院, 联系电话, 住宿费用) may be missing, their value then given once for all rows.
const QStringList& requiredRosterColumns();
// The columns a roster may also hold (the check-in's other fields, the date among them),
// in the check-in form's order.
const QStringList& optionalRosterColumns();
// Every column a roster may hold, in the check-in form's order.
const QStringList& rosterColumns();
// The required columns the header lacks, in that order.
QStringList missingRosterColumns(const QStringList& header);

// One check-in row per roster row, by header name: each field of the check-in form from
// the column of its name, else from `common` (the date, and the values given for the
// columns the file lacks). A fee that is no number reads as 0, so the fee rule refuses it.
QList<Row> checkInRows(const Roster& roster, const Row& common);

// Checks the rows in, in order, inside the caller's transaction, each exactly as the
// check-in form would: its field checks, a text longer than its field holds, then checkIn(). Returns per row the
// refusal text, empty for a row checked in. `progress` hears the number of rows done.
QStringList checkInRows(Connection& db, const QList<Row>& rows, const std::function<void(qsizetype)>& progress = {});

// The import after a preview: only the rows the preview accepted (an empty text in
// `previewed`) are checked in, each re-checked as checkInRows() does since the register
// may have changed since; the others keep the preview's refusal and cost nothing.
QStringList checkInAccepted(Connection& db, const QList<Row>& rows, const QStringList& previewed,
                            const std::function<void(qsizetype)>& progress = {});

// The same as a dry run: every write rolled back afterwards.
QStringList previewCheckIns(Connection& db, const QList<Row>& rows,
                            const std::function<void(qsizetype)>& progress = {});

} // namespace residence
} // namespace zorv

/*
 * Opens FeeStd and gives its current row as the fee standards; an empty table gives none.
 */
#include "register/FeeStd.h"

#include "data/Recordset.h"

using namespace Qt::StringLiterals;

namespace zorv::fees {

void openStandards(Recordset& standards) {
    standards.open(Query::table(u"FeeStd"_s));
}

std::optional<Row> readStandards(Connection& db) {
    Recordset standards(db);
    openStandards(standards);
    if (standards.isEmpty())
        return std::nullopt;
    return standards.row();
}

} // namespace zorv::fees

/*
 * Adds one whereFilled condition to the query for each text-valued cell; non-text cells add
 * nothing.
 */
#include "data/FilledConditions.h"

namespace zorv {

Query& whereFilled(Query& query, const Row& row) {
    for (const auto& [column, value] : row)
        if (value.isText())
            query.whereFilled(column, value.toText());
    return query;
}

Query& whereFilledColumn(Query& query, const Row& row, QStringView column) {
    const QString name = column.toString();
    const Value value = row.value(name);
    if (value.isText())
        query.whereFilled(name, value.toText());
    return query;
}

} // namespace zorv

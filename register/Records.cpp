/*
 * Stores and removes records of a RecordKind by the key columns it names. `keyOf` copies those
 * columns from a row, and `lookup` turns them into equality conditions on the kind's table.
 * Appending, checking, deleting and replacing each go through that one query.
 */
#include "register/Records.h"

#include "data/Connection.h"
#include "data/Recordset.h"

namespace zorv {

Row RecordKind::keyOf(const Row& row) const {
    Row key;
    for (const char16_t* column : this->key) {
        const QString name = QString::fromUtf16(column);
        key.set(name, row.value(name));
    }
    return key;
}

Query RecordKind::lookup(const Row& row) const {
    Query query = Query::table(QString::fromUtf16(table));
    for (const auto& [column, value] : keyOf(row))
        query.where(column, value);
    return query;
}

void appendRecord(Connection& db, const RecordKind& kind, const Row& row, const Refusal& duplicate) {
    // The same recordset serves the duplicate check and, left open on the empty result, takes the
    // new row.
    Recordset record(db, kind.lookup(row));
    if (!record.isEmpty())
        throw duplicate;
    record.addNew();
    record.put(row);
    record.update();
}

bool isStored(Connection& db, const RecordKind& kind, const Row& row) {
    return !Recordset(db, kind.lookup(row)).isEmpty();
}

qint64 deleteRecord(Connection& db, const RecordKind& kind, const Row& row) {
    return deleteRows(db, kind.lookup(row));
}

void replaceRecord(Connection& db, const RecordKind& kind, const std::optional<Row>& replaced, const Row& row,
                   const Refusal& duplicate) {
    // With no `replaced` key this is a plain append.
    if (replaced)
        deleteRecord(db, kind, *replaced);
    appendRecord(db, kind, row, duplicate);
}

} // namespace zorv

#pragma once

#include "data/Query.h"
#include "data/Row.h"
#include "register/Refusal.h"

#include <optional>
#include <span>

namespace zorv {

class Connection;

// A kind of record: its table and the columns that identify one record of it.
struct RecordKind {
    const char16_t* table;
    std::span<const char16_t* const> key;

    // The key columns of a row, with its values.
    Row keyOf(const Row& row) const;
    // The record with the row's key, found by the key's unique index.
    Query lookup(const Row& row) const;
};

// Inside an action: appends the row as a record unless one with its key exists, which
// refuses the action with `duplicate`.
void appendRecord(Connection& db, const RecordKind& kind, const Row& row, const Refusal& duplicate);

// Whether a record with the row's key is stored.
bool isStored(Connection& db, const RecordKind& kind, const Row& row);

// Inside an action: deletes the record with the row's key; returns the rows deleted.
qint64 deleteRecord(Connection& db, const RecordKind& kind, const Row& row);

// Inside an action: stores the row in place of the record keyed `replaced`, if any. The
// old record goes first, so a row that keeps its key finds no collision; a collision
// with another record refuses with `duplicate` and the deletion is rolled back with it.
void replaceRecord(Connection& db, const RecordKind& kind, const std::optional<Row>& replaced, const Row& row,
                   const Refusal& duplicate);

} // namespace zorv

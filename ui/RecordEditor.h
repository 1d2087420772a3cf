#pragma once

#include "data/Query.h"
#include "data/Row.h"
#include "register/Refusal.h"

#include <QObject>

#include <optional>
#include <span>

class QPushButton;

namespace zorv {

class Connection;
class FieldSet;
class Form;
class ResultList;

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

// What a record-editing form says; the row given is the picked list row.
struct RecordEditorTexts {
    const char16_t* pickToModify; // no current row (Yes/No box, answer ignored)
    const char16_t* pickToDelete;
    QString (*askModify)(const Row& listed);
    QString (*askDelete)(const Row& listed);
    const char16_t* loaded;    // warning once the picked record is loaded for a change
    const char16_t* duplicate; // a save that collides with another record
};

// The shape every record-editing form shares: list records, load the picked one into
// the fields for a change, save the fields, delete the picked record.
//
// Loading only remembers the record's key: the record stays stored. A save then writes
// the edited row and deletes the loaded record by that key in one action, so leaving
// the form, another action, a refused save or the end of the program between the two
// steps loses nothing; a save colliding with another record is refused and both stay.
class RecordEditor final : public QObject {
    Q_OBJECT
public:
    RecordEditor(Form& form, const RecordKind& kind, const RecordEditorTexts& texts, const FieldSet& fields,
                 ResultList& list, QPushButton& modify, QPushButton& remove);

    // Asks, shows the picked row in the fields and takes it off the list; the record is
    // remembered for the next save when it is still stored.
    void modify();
    // Deletes the picked record after asking; its list row goes once it is gone.
    void remove();
    // Stores the row (checked by the form) in place of the loaded record, if any. Once
    // stored it is listed as the current row and the fields are emptied.
    void save(const Row& row);

    int currentRow() const { return m_current; }
    // The key of the record that the next save replaces.
    const std::optional<Row>& loaded() const { return m_loaded; }

private:
    void onItemChanged(int row);
    bool hasCurrentRow() const;

    Form& m_form;
    const RecordKind& m_kind;
    const RecordEditorTexts& m_texts;
    const FieldSet& m_fields;
    ResultList& m_list;
    QPushButton& m_modify;
    QPushButton& m_remove;
    int m_current = -1;
    std::optional<Row> m_loaded;
};

} // namespace zorv

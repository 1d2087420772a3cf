#pragma once

#include "data/Row.h"
#include "register/Records.h"

#include <QObject>

#include <optional>

class QPushButton;

namespace zorv {

class FieldSet;
class Form;
class ResultList;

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
    // Removes the current row from the list; the row left highlighted becomes current.
    void takeOffList();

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

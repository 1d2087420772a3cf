#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"
#include "ui/RecordEditor.h"
#include "ui/ResultList.h"

#include <span>

namespace zorv {

// What sets one repair-records form apart from the other: fields, list, record kind,
// the query's conditions, the fields a save needs, the editor's own texts and button ids.
struct RepairRecordsDescription {
    const char16_t* groupCaption;
    FieldTable fields;
    std::span<const ListColumn> columns;
    const RecordKind& kind;
    const char16_t* pickToDelete;
    QString (*askModify)(const Row& listed);
    QString (*askDelete)(const Row& listed);
    const char16_t* queryRequired; // the column a query needs, and its message
    const char16_t* queryRequiredMessage;
    std::span<const char16_t* const> queryConditions; // further columns matched when filled
    std::span<const char16_t* const> saveRequired;    // columns a save needs filled
    struct {
        const char16_t* list;
        const char16_t* query;
        const char16_t* save;
        const char16_t* modify;
        const char16_t* remove;
    } ids;
};

// A repair-records form: finds the repairs of a building or of a student, and changes
// or deletes them through the shared record editor. The fields are the query's
// conditions and the record being edited at once.
class RepairRecords : public Form {
    Q_OBJECT
public:
    static constexpr const char16_t* CloseId = u"1";

protected:
    RepairRecords(Connection& db, const RepairRecordsDescription& description, QWidget* parent);

private:
    void onQuery();
    void onSave();

    const RepairRecordsDescription& m_description;
    const RecordEditorTexts m_texts;
    FieldSet m_fields;
    ResultList* m_list;
    RecordEditor* m_editor;
};

} // namespace zorv

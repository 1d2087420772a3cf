/*
 * Declares the violation-processing form: two FieldSets for the find conditions and the editing
 * panel, a result list, and the RecordEditor that carries modify and delete. Id holds the strings
 * the .cpp hands to field tables, buttons and the list.
 */
#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class RecordEditor;
class ResultList;

// Violation processing: finds violations, changes one in the editing panel (typically to
// mark it dealt with) and deletes them.
class CWeiJiCDlg final : public Form {
    Q_OBJECT
public:
    // Find and panel fields get separate ids even for the same column, since both sets sit on one
    // form. The strings are only distinct within this form: CWeiJiDlg uses some of the same ones
    // for other controls.
    struct Id {
        static constexpr const char16_t* FindStudentNo = u"1000";
        static constexpr const char16_t* FindName = u"1001";
        static constexpr const char16_t* FindBuilding = u"1002";
        static constexpr const char16_t* FindCollege = u"1003";
        static constexpr const char16_t* FindProcessed = u"1019";
        static constexpr const char16_t* Query = u"1050";
        static constexpr const char16_t* List = u"1012";

        static constexpr const char16_t* StudentNo = u"1004";
        static constexpr const char16_t* Name = u"1005";
        static constexpr const char16_t* Date = u"1022";
        static constexpr const char16_t* College = u"1009";
        static constexpr const char16_t* Class = u"1010";
        static constexpr const char16_t* Building = u"1011";
        static constexpr const char16_t* Room = u"1013";
        static constexpr const char16_t* Bed = u"1015";
        static constexpr const char16_t* Reason = u"1016";
        static constexpr const char16_t* Processed = u"1020";
        static constexpr const char16_t* Result = u"1017";

        static constexpr const char16_t* Close = u"1";
        static constexpr const char16_t* Delete = u"1048";
        static constexpr const char16_t* Modify = u"1047";
        static constexpr const char16_t* Save = u"1024";
    };

    explicit CWeiJiCDlg(Connection& db, QWidget* parent = nullptr);

private:
    // Only query and save have slots here; modify and delete are handled inside RecordEditor.
    void onQuery();
    void onSave();

    FieldSet m_find;
    FieldSet m_panel;
    // Both are set in the constructor, m_list before m_editor, which is given it.
    ResultList* m_list;
    RecordEditor* m_editor;
};

} // namespace zorv

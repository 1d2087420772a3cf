/*
 * Declares the violation-registration form: one FieldSet for the record, the list of rows
 * registered through it, and the ids of its fields and buttons.
 */
#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Violation registration: one violation of a resident student per day; the list shows
// what this run registered.
class CWeiJiDlg final : public Form {
    Q_OBJECT
public:
    // Ids are local to this form; several strings here name different controls on CWeiJiCDlg.
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1004";
        static constexpr const char16_t* Date = u"1022";
        static constexpr const char16_t* College = u"1009";
        static constexpr const char16_t* Class = u"1010";
        static constexpr const char16_t* Building = u"1011";
        static constexpr const char16_t* Room = u"1012";
        static constexpr const char16_t* Bed = u"1013";
        static constexpr const char16_t* Reason = u"1014";
        static constexpr const char16_t* Processed = u"1019";
        static constexpr const char16_t* Result = u"1015";
        static constexpr const char16_t* List = u"1018";
        static constexpr const char16_t* Register = u"1049";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CWeiJiDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onRegister();

    // m_registered is created in the constructor with this form passed first.
    FieldSet m_fields;
    ResultList* m_registered;
};

} // namespace zorv

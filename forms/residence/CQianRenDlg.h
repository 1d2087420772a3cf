/*
 * Declares the checked-out query form: the widget ids, the condition fields the query reads, and
 * the result list it fills.
 */
#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Checked-out query: finds the records that keep-record check-outs left in StudentQian,
// by building and any further fields.
class CQianRenDlg final : public Form {
    Q_OBJECT
public:
    // The ids are applied to the widgets in the .cpp, and all eleven values differ within this
    // form.
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1001";
        static constexpr const char16_t* College = u"1002";
        static constexpr const char16_t* Year = u"1003";
        static constexpr const char16_t* Class = u"1004";
        static constexpr const char16_t* Building = u"1005";
        static constexpr const char16_t* Room = u"1006";
        static constexpr const char16_t* Bed = u"1007";
        static constexpr const char16_t* Query = u"1013";
        static constexpr const char16_t* Clear = u"1015";
        static constexpr const char16_t* Print = u"1016";
        static constexpr const char16_t* Close = u"1";
        static constexpr const char16_t* List = u"1014";
    };

    explicit CQianRenDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onQuery();

    FieldSet m_fields;
    // Created with the form as its parent, so Qt deletes it together with the form.
    ResultList* m_records;
};

} // namespace zorv

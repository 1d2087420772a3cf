/*
 * Declares the student query form: one FieldSet of eight conditions, one result list, and onQuery,
 * which the query button runs.
 */
#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Student query: residents found by any of eight fields, listed with all their data.
class CSelectPersonDlg final : public Form {
    Q_OBJECT
public:
    // Close is "1", the same id as in the room query and the repair-record forms.
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1001";
        static constexpr const char16_t* College = u"1002";
        static constexpr const char16_t* Year = u"1003";
        static constexpr const char16_t* Class = u"1004";
        static constexpr const char16_t* Building = u"1005";
        static constexpr const char16_t* Room = u"1006";
        static constexpr const char16_t* Bed = u"1007";
        static constexpr const char16_t* List = u"1014";
        static constexpr const char16_t* Query = u"1031";
        static constexpr const char16_t* Clear = u"1033";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CSelectPersonDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onQuery();

    FieldSet m_fields;
    ResultList* m_residents;
};

} // namespace zorv

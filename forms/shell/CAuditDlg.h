#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// The audit trail for administrators: filtered by dates, account, desk, student, room and
// action, newest first; a row opened shows its values before and after side by side.
class CAuditDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* From = u"1000";
        static constexpr const char16_t* To = u"1001";
        static constexpr const char16_t* User = u"1002";
        static constexpr const char16_t* Desk = u"1003";
        static constexpr const char16_t* StudentNo = u"1004";
        static constexpr const char16_t* Room = u"1005";
        static constexpr const char16_t* Action = u"1006";
        static constexpr const char16_t* List = u"1014";
        static constexpr const char16_t* Query = u"1031";
        static constexpr const char16_t* Open = u"1032";
        static constexpr const char16_t* Close = u"1";
        // The window that shows one row's values, and its table.
        static constexpr const char16_t* Detail = u"1040";
        static constexpr const char16_t* Changes = u"1041";
    };

    explicit CAuditDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onQuery();
    void onOpen();

    FieldSet m_fields;
    ResultList* m_rows;
};

} // namespace zorv

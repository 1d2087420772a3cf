#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

class QLabel;

namespace zorv {

class ResultList;

// The rent list: settles a resident's rent for an academic year, lists the student's
// settlements, prints a settlement's receipt, and lists the residents who have not paid.
class CFangZu final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1001";
        static constexpr const char16_t* Date = u"1021";
        static constexpr const char16_t* Settle = u"1013";
        static constexpr const char16_t* List = u"1014";
        static constexpr const char16_t* Print = u"1017";
        static constexpr const char16_t* Exit = u"1018";
        static constexpr const char16_t* Year = u"1019";
        static constexpr const char16_t* Building = u"1020";
        static constexpr const char16_t* ListUnpaid = u"1022";
        static constexpr const char16_t* Unpaid = u"1023";
        static constexpr const char16_t* Total = u"1024";
        static constexpr const char16_t* PrintUnpaid = u"1025";
    };

    explicit CFangZu(Connection& db, QWidget* parent = nullptr);

private:
    void onSettle();
    void onPrintReceipt();
    void onListUnpaid();

    FieldSet m_settling;
    FieldSet m_unpaidFields;
    ResultList* m_settlements;
    ResultList* m_unpaid;
    QLabel* m_total;
};

} // namespace zorv

#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Water and electricity billing: bills a room's new meter readings at the fee standards,
// lists a room's bills and its over-standard charges, and prints a building's door notices.
class CShuiDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Date = u"1021";
        static constexpr const char16_t* Building = u"1000";
        static constexpr const char16_t* Room = u"1001";
        static constexpr const char16_t* Water = u"1002";
        static constexpr const char16_t* Power = u"1003";
        static constexpr const char16_t* Bill = u"1040";
        static constexpr const char16_t* PrintNotices = u"1041";
        static constexpr const char16_t* BillsBuilding = u"1015";
        static constexpr const char16_t* BillsRoom = u"1016";
        static constexpr const char16_t* ListBills = u"1039";
        static constexpr const char16_t* Bills = u"1014";
        static constexpr const char16_t* ExcessBuilding = u"1019";
        static constexpr const char16_t* ExcessRoom = u"1020";
        static constexpr const char16_t* ListExcess = u"1022";
        static constexpr const char16_t* Excess = u"1023";
    };

    explicit CShuiDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onBill();
    void onListBills();
    void onListExcess();
    void onPrintNotices();

    FieldSet m_billing;
    FieldSet m_lookups;
    ResultList* m_bills;
    ResultList* m_excess;
};

} // namespace zorv

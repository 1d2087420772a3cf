#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Room query: rooms of one building by occupancy and equipment, each listed with its
// NumRoom and SetRoom rows side by side.
class CSelectFangDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Building = u"1000";
        static constexpr const char16_t* Room = u"1001";
        static constexpr const char16_t* Gender = u"1019";
        static constexpr const char16_t* Capacity = u"1002";
        static constexpr const char16_t* Residents = u"1003";
        static constexpr const char16_t* Vacancies = u"1005";
        static constexpr const char16_t* Phone = u"1006";
        static constexpr const char16_t* NetPort = u"1007";
        static constexpr const char16_t* List = u"1014";
        static constexpr const char16_t* Query = u"1027";
        static constexpr const char16_t* Clear = u"1033";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CSelectFangDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onQuery();

    FieldSet m_fields;
    ResultList* m_rooms;
};

} // namespace zorv

#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Occupancy statistics: the residents of a building (optionally of a class, year, ...)
// and its empty beds (optionally in rooms for one sex), one row per count.
class CCountPerson final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Building = u"1000";
        static constexpr const char16_t* Length = u"1005";
        static constexpr const char16_t* Year = u"1006";
        static constexpr const char16_t* Class = u"1007";
        static constexpr const char16_t* College = u"1008";
        static constexpr const char16_t* CountResidents = u"1035";
        static constexpr const char16_t* Residents = u"1014";
        static constexpr const char16_t* BedBuilding = u"1004";
        static constexpr const char16_t* Gender = u"1012";
        static constexpr const char16_t* CountBeds = u"1036";
        static constexpr const char16_t* Beds = u"1016";
    };

    explicit CCountPerson(Connection& db, QWidget* parent = nullptr);

private:
    void onCountResidents();
    void onCountBeds();

    FieldSet m_residentFields;
    FieldSet m_bedFields;
    ResultList* m_residents;
    ResultList* m_beds;
};

} // namespace zorv

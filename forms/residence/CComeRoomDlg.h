#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Check-in: makes a student the resident of a free bed of a registered room, counts the
// bed as taken in NumRoom and lists the students checked in during this run.
class CComeRoomDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1001";
        static constexpr const char16_t* Gender = u"1019";
        static constexpr const char16_t* Length = u"1002";
        static constexpr const char16_t* Year = u"1003";
        static constexpr const char16_t* Class = u"1004";
        static constexpr const char16_t* College = u"1005";
        static constexpr const char16_t* Phone = u"1006";
        static constexpr const char16_t* Date = u"1021";
        static constexpr const char16_t* Building = u"1007";
        static constexpr const char16_t* Room = u"1008";
        static constexpr const char16_t* Bed = u"1009";
        static constexpr const char16_t* Fee = u"1010";
        static constexpr const char16_t* List = u"1014";
        static constexpr const char16_t* CheckIn = u"1022";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CComeRoomDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onCheckIn();

    FieldSet m_fields;
    ResultList* m_checkedIn;
};

} // namespace zorv

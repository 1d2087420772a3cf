/*
 * Declares the residence overview form. It has four groups of condition fields, each paired with
 * its own find handler, and two result lists: one for rooms and one for residents.
 */
#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Residence overview: rooms of a building with free beds or full, the residents of a
// room, and where a student lives.
class CFindRoomDlg final : public Form {
    Q_OBJECT
public:
    // Control ids that the form's fields, buttons and lists are created with, as in the other
    // query forms.
    struct Id {
        static constexpr const char16_t* FreeBuilding = u"1000";
        static constexpr const char16_t* FreeRoom = u"1001";
        static constexpr const char16_t* FindFree = u"1028";
        static constexpr const char16_t* FullBuilding = u"1002";
        static constexpr const char16_t* FindFull = u"1029";
        static constexpr const char16_t* Rooms = u"1012";
        static constexpr const char16_t* BedBuilding = u"1003";
        static constexpr const char16_t* BedRoom = u"1004";
        static constexpr const char16_t* FindResidents = u"1019";
        static constexpr const char16_t* StudentNo = u"1015";
        static constexpr const char16_t* Name = u"1016";
        static constexpr const char16_t* FindStudent = u"1031";
        static constexpr const char16_t* Residents = u"1018";
    };

    explicit CFindRoomDlg(Connection& db, QWidget* parent = nullptr);

private:
    // Each handler is private and is reached only through the button it is connected to.
    void onFindFree();
    void onFindFull();
    void onFindResidents();
    void onFindStudent();

    // One FieldSet per search: free rooms, full rooms, the beds of a room and a student. Each is
    // read apart from the others.
    FieldSet m_free;
    FieldSet m_full;
    FieldSet m_beds;
    FieldSet m_student;
    ResultList* m_rooms;
    ResultList* m_residents;
};

} // namespace zorv

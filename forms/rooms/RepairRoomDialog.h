#pragma once

#include "forms/rooms/RoomFields.h"
#include "ui/FieldSet.h"
#include "ui/Form.h"

class QPushButton;

namespace zorv {

class ResultList;

// Room maintenance: looks a room up, copies it into the detail fields for a change that
// Save writes back, or deletes it while nobody lives in it.
class RepairRoomDialog final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* FindBuilding = u"1000";
        static constexpr const char16_t* FindRoom = u"1001";
        static constexpr const char16_t* Building = u"1002";
        static constexpr const char16_t* List = u"1014";
        static constexpr const char16_t* Find = u"1027";
        static constexpr const char16_t* Modify = u"11";
        static constexpr const char16_t* Delete = u"5";
        static constexpr const char16_t* Save = u"9";
        static constexpr const char16_t* Clear = u"3";
        static constexpr const char16_t* Close = u"1";
    };

    explicit RepairRoomDialog(Connection& db, QWidget* parent = nullptr);

private:
    void onFind();
    void onModify();
    void onDelete();
    void onSave();
    void onItemChanged(int row);
    // Empties the list; Modify and Delete then have no row to work on.
    void clearList();

    const std::array<FieldSpec, 10> m_table = rooms::fields(rooms::Use::Maintenance);
    FieldSet m_key;
    FieldSet m_details;
    ResultList* m_rooms;
    QPushButton* m_modify;
    QPushButton* m_delete;
    int m_currentRow = 0;
};

} // namespace zorv

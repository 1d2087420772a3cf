#pragma once

#include "forms/rooms/RoomFields.h"
#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Room entry: registers a room in NumRoom, SetRoom and RoomClear at once and lists the
// rooms added in this run.
class CSetRoomDialog final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Building = u"1000";
        static constexpr const char16_t* List = u"1012";
        static constexpr const char16_t* Add = u"4";
        static constexpr const char16_t* Clear = u"3";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CSetRoomDialog(Connection& db, QWidget* parent = nullptr);

private:
    void onAdd();
    void onClose();

    const std::array<FieldSpec, 10> m_table = rooms::fields(rooms::Use::Entry);
    FieldSet m_fields;
    ResultList* m_rooms;
};

} // namespace zorv

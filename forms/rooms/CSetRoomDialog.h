#pragma once

#include "forms/rooms/RoomFields.h"
#include "ui/common/Form.h"

namespace zorv {
class Recordset;
class ResultList;
} // namespace zorv

// Room entry: registers a room in NumRoom, SetRoom and RoomClear at once and lists the
// rooms added in this run.
class CSetRoomDialog final : public zorv::Form {
    Q_OBJECT
public:
    explicit CSetRoomDialog(zorv::Connection& db, QWidget* parent = nullptr);

private:
    void onAdd();
    void onClose();
    std::optional<RoomRecord> readFields() const;
    static bool validate(const RoomRecord& room);

    RoomFields m_fields;
    zorv::ResultList* m_list;
    zorv::Recordset& m_pRecordset;      // NumRoom
    zorv::Recordset& m_pSetRecordset;   // SetRoom
    zorv::Recordset& m_pClearRecordset; // RoomClear
};

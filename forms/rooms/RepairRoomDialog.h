#pragma once

#include "forms/rooms/RoomFields.h"
#include "ui/common/Form.h"

class QLineEdit;
class QPushButton;

namespace zorv {
class Recordset;
class ResultList;
} // namespace zorv

// Room maintenance: looks a room up, copies it into the detail fields for a change that
// Save writes back, or deletes it while nobody lives in it.
class RepairRoomDialog final : public zorv::Form {
    Q_OBJECT
public:
    explicit RepairRoomDialog(zorv::Connection& db, QWidget* parent = nullptr);

private:
    void onQuery();
    void onModify();
    void onDelete();
    void onSave();
    void onItemChanged(int row);
    // Empties the list; Modify and Delete then have no row to work on.
    void clearList();

    QLineEdit* m_building;
    QLineEdit* m_room;
    RoomFields m_fields;
    zorv::ResultList* m_list;
    QPushButton* m_modify;
    QPushButton* m_delete;
    zorv::Recordset& m_pRecordset;    // NumRoom, and the query
    zorv::Recordset& m_pSetRecordset; // SetRoom
    int m_nCurRow = 0;
};

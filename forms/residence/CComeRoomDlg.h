#pragma once

#include "ui/common/Form.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace zorv {
class Recordset;
class ResultList;
} // namespace zorv

// Check-in: makes a student the resident of a free bed of a registered room, counts the
// bed as taken in NumRoom and lists the students checked in during this run.
class CComeRoomDlg final : public zorv::Form {
    Q_OBJECT
public:
    explicit CComeRoomDlg(zorv::Connection& db, QWidget* parent = nullptr);

private:
    void onCheckIn();

    QLineEdit* m_studentNo;
    QLineEdit* m_name;
    QComboBox* m_gender;
    QLineEdit* m_length;
    QLineEdit* m_year;
    QLineEdit* m_class;
    QLineEdit* m_college;
    QLineEdit* m_phone;
    QDateEdit* m_date;
    QLineEdit* m_building;
    QLineEdit* m_room;
    QLineEdit* m_bed;
    QLineEdit* m_fee;
    zorv::ResultList* m_list;
    zorv::Recordset& m_pRecordset;     // StudentInfo: the student number, then the new row
    zorv::Recordset& m_pRoomRecordset; // the room's NumRoom row
    zorv::Recordset& m_pBedRecordset;  // the bed's resident, then the room's RoomClear row
};

#include "forms/rooms/RepairRoomDialog.h"

#include "data/Connection.h"
#include "data/Recordset.h"
#include "ui/common/Checks.h"
#include "ui/common/FieldGrid.h"
#include "ui/common/Fields.h"
#include "ui/common/MessageBox.h"
#include "ui/common/ResultList.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace zorv;

namespace {

// The room with its equipment: found only when both its NumRoom and SetRoom rows exist.
Query roomQuery(const QString& building, const QString& room) {
    return Query::select(u"select N.栋号, N.房间号码,S.电话号码,N.入住性别,N.可住人数,N.住宿费用,"
                         u"S.电话端口,S.网线端口,S.水表底数,S.电表底数 from NumRoom N,SetRoom S"_s)
        .where(u"N.栋号"_s, building)
        .where(u"S.栋号"_s, building)
        .where(u"N.房间号码"_s, room)
        .where(u"S.房间号码"_s, room);
}

QStringList rowCells(const Recordset& rs) {
    QStringList cells;
    for (const QString& column : {u"栋号"_s, u"房间号码"_s, u"电话号码"_s, u"入住性别"_s, u"可住人数"_s, u"住宿费用"_s,
                                  u"电话端口"_s, u"网线端口"_s, u"水表底数"_s, u"电表底数"_s})
        cells.append(rs.collect(column).toText());
    return cells;
}

} // namespace

RepairRoomDialog::RepairRoomDialog(Connection& db, QWidget* parent)
    : Form(db, u"RepairRoomDialog"_s, u"房间基本信息修改"_s, parent), m_building(Fields::textEdit(this, u"1000"_s)),
      m_room(Fields::textEdit(this, u"1001"_s)), m_fields(this, u"1002"_s), m_list(new ResultList(this, u"1014"_s)),
      m_modify(Fields::button(this, u"11"_s, u"房 间 修 改"_s)),
      m_delete(Fields::button(this, u"5"_s, u"房 间 删 除"_s)), m_pRecordset(addRecordset()),
      m_pSetRecordset(addRecordset()) {
    m_fields.show({});
    m_fields.setKeyReadOnly(true);
    RoomRecord::addColumns(*m_list, u"电 话 号 码"_s);
    m_modify->setEnabled(false);
    m_delete->setEnabled(false);

    QPushButton* query = Fields::button(this, u"1027"_s, u"确    定"_s);
    QPushButton* save = Fields::button(this, u"9"_s, u"保 存 修 改"_s);
    QPushButton* clear = Fields::button(this, u"3"_s, u"清 除 信 息"_s);
    QPushButton* close = Fields::button(this, u"1"_s, u"退 出 修 改"_s);
    connect(query, &QPushButton::clicked, this, &RepairRoomDialog::onQuery);
    connect(m_modify, &QPushButton::clicked, this, &RepairRoomDialog::onModify);
    connect(m_delete, &QPushButton::clicked, this, &RepairRoomDialog::onDelete);
    connect(save, &QPushButton::clicked, this, &RepairRoomDialog::onSave);
    connect(clear, &QPushButton::clicked, this, &RepairRoomDialog::clearList);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_list, &ResultList::itemChanged, this, &RepairRoomDialog::onItemChanged);

    auto* lookup = new QGroupBox(u"请输入要修改的房间"_s, this);
    auto* lookupRow = new QHBoxLayout(lookup);
    lookupRow->addWidget(new QLabel(u"栋    号 ：*"_s, lookup));
    lookupRow->addWidget(m_building, 1);
    lookupRow->addSpacing(24);
    lookupRow->addWidget(new QLabel(u"房间号码："_s, lookup));
    lookupRow->addWidget(m_room, 1);
    lookupRow->addSpacing(24);
    lookupRow->addWidget(query);

    auto* grid = new FieldGrid(2);
    m_fields.placeIn(*grid);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_modify, m_delete, save, clear, close})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* details = new QHBoxLayout;
    details->addLayout(grid, 1);
    details->addSpacing(40);
    details->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lookup);
    layout->addLayout(details);
    layout->addWidget(m_list, 1);
    resize(860, 620);
}

void RepairRoomDialog::onItemChanged(int row) {
    m_nCurRow = row;
    m_modify->setEnabled(true);
    m_delete->setEnabled(true);
}

void RepairRoomDialog::clearList() {
    m_list->deleteAllItems();
    m_modify->setEnabled(false);
    m_delete->setEnabled(false);
}

void RepairRoomDialog::onQuery() {
    // The whole form is exchanged, detail numbers included.
    if (!m_fields.read())
        return;
    const QString building = m_building->text();
    const QString room = m_room->text();
    if (!passChecks({{building.isEmpty(), u"请输入栋号！"_s}, {room.isEmpty(), u"请输入房间号码！"_s}}))
        return;

    runAction([&] {
        m_pRecordset.open(roomQuery(building, room));
        if (m_pRecordset.isEmpty()) {
            AfxMessageBox(u"您输入的房间号码不存在，请查证后再重新输入！"_s, MB_OK | MB_ICONQUESTION);
            return;
        }
        clearList();
        for (; !m_pRecordset.eof(); m_pRecordset.moveNext())
            m_nCurRow = m_list->appendRow(rowCells(m_pRecordset));
    });
}

void RepairRoomDialog::onModify() {
    // Tested before anything is copied, so a refused Modify leaves the details as they were.
    if (m_nCurRow != 0) {
        AfxMessageBox(u"请您选中要修改的房间，然后再操作！"_s, MB_YESNO | MB_ICONQUESTION);
        return;
    }
    const RoomRecord room = RoomRecord::fromRow(*m_list, m_nCurRow);
    if (AfxMessageBox(u"您确定要修改%1栋%2房间的所有信息吗？"_s.arg(room.building, room.room),
                      MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    m_fields.show(room);
    clearList();
}

void RepairRoomDialog::onSave() {
    const std::optional<RoomRecord> room = m_fields.read();
    if (!room)
        return;
    const bool incomplete = room->building.isEmpty() || room->room.isEmpty() || room->phone.isEmpty() ||
                            room->gender.isEmpty() || room->capacity == 0 || room->phonePort.isEmpty() ||
                            room->netPort.isEmpty() || room->waterBase == 0 || room->powerBase == 0;
    if (!passChecks({{incomplete, u"数值不能为空，或者某些值为0，不可以保存！"_s}}))
        return;

    bool saved = false;
    const bool stored = runAction([&] {
        m_pRecordset.open(RoomRecord::lookup(u"NumRoom"_s, room->building, room->room));
        m_pSetRecordset.open(RoomRecord::lookup(u"SetRoom"_s, room->building, room->room));
        if (m_pRecordset.isEmpty() || m_pSetRecordset.isEmpty()) {
            AfxMessageBox(u"您要修改的房间已经不存在，请重新查询！"_s, MB_OK | MB_ICONQUESTION);
            return;
        }
        // The vacancy may not go below zero: the residents keep their beds.
        const qint64 residents = m_pRecordset.collect(u"入住人数"_s).toInteger();
        if (room->capacity < residents) {
            AfxMessageBox(u"可住人数不能少于房间现有的入住人数（%1人），不可以保存！"_s.arg(residents),
                          MB_OK | MB_ICONQUESTION);
            return;
        }
        room->putNumRoom(m_pRecordset, residents);
        m_pRecordset.update();
        room->putSetRoom(m_pSetRecordset);
        m_pSetRecordset.update();
        saved = true;
    });
    // The saved row is the sign of success, so it shows only what was stored.
    if (stored && saved) {
        clearList();
        m_nCurRow = m_list->appendRow(room->cells());
    }
}

void RepairRoomDialog::onDelete() {
    if (m_nCurRow != 0) {
        AfxMessageBox(u"请您选中要删除的房间，然后再操作！"_s, MB_YESNO | MB_ICONQUESTION);
        return;
    }
    const QString building = m_list->itemText(m_nCurRow, 0);
    const QString room = m_list->itemText(m_nCurRow, 1);
    if (AfxMessageBox(u"您确定要删除%1栋%2房间的所有信息吗？"_s.arg(building, room), MB_YESNO | MB_ICONQUESTION) ==
        IDNO)
        return;

    bool deleted = false;
    const bool stored = runAction([&] {
        m_pRecordset.open(RoomRecord::lookup(u"NumRoom"_s, building, room));
        m_pSetRecordset.open(RoomRecord::lookup(u"SetRoom"_s, building, room));
        if (!m_pRecordset.isEmpty() && m_pRecordset.collect(u"入住人数"_s).toInteger() > 0) {
            AfxMessageBox(u"您要删除的房间有人入住，请确保房间为空的情况下才可以删除！"_s, MB_YESNO | MB_ICONQUESTION);
            return;
        }
        if (!m_pRecordset.isEmpty())
            m_pRecordset.deleteCurrent();
        if (!m_pSetRecordset.isEmpty()) {
            m_pSetRecordset.deleteCurrent();
            deleted = true;
        }
        // The occupancy flag goes with the room: a room entered again starts unoccupied.
        db().execute(RoomRecord::lookup(u"RoomClear"_s, building, room).deleteStatement());
    });
    if (stored && deleted)
        clearList();
}

/*
 * Maintains rooms. Find queries NumRoom joined with SetRoom by building and room and replaces the
 * list with the result. Selecting a list row records it in m_currentRow and enables Modify and
 * Delete, which clearList disables again. Modify copies the chosen row into the detail fields and
 * empties the list. Save checks those details and rewrites both rows, keeping the current resident
 * count. Delete removes the room's three rows when nobody lives in it.
 */
#include "forms/rooms/RepairRoomDialog.h"

#include "data/Connection.h"
#include "data/Recordset.h"
#include "register/Rooms.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// These fields are the lookup key only; the room's other values come from the query, not from
// them.
constexpr FieldSpec KeyFields[] = {
    {.id = RepairRoomDialog::Id::FindBuilding,
     .label = u"栋    号 ：*",
     .column = u"栋号",
     .required = u"请输入栋号！"},
    {.id = RepairRoomDialog::Id::FindRoom,
     .label = u"房间号码：",
     .column = u"房间号码",
     .required = u"请输入房间号码！"},
};

// Save takes a room only with every detail but the fee filled in and not 0.
constexpr const char16_t* SavedColumns[] = {u"栋号",     u"房间号码", u"电话号码", u"入住性别", u"可住人数",
                                            u"电话端口", u"网线端口", u"水表底数", u"电表底数"};

// The room with its equipment: found only when both its NumRoom and SetRoom rows exist.
Query roomQuery(const QString& building, const QString& room) {
    // The conditions on both aliases pin each table to the same building and room, so each
    // matching NumRoom and SetRoom pair yields one row.
    return Query::select(u"select N.栋号, N.房间号码,S.电话号码,N.入住性别,N.可住人数,N.住宿费用,"
                         u"S.电话端口,S.网线端口,S.水表底数,S.电表底数 from NumRoom N,SetRoom S"_s)
        .where(u"N.栋号"_s, building)
        .where(u"S.栋号"_s, building)
        .where(u"N.房间号码"_s, room)
        .where(u"S.房间号码"_s, room);
}

} // namespace

RepairRoomDialog::RepairRoomDialog(Connection& db, QWidget* parent)
    : Form(db, parent), m_key(this, KeyFields), m_details(this, m_table), m_rooms(new ResultList(this, Id::List)),
      m_modify(Fields::button(this, Id::Modify, u"房 间 修 改"_s)),
      m_delete(Fields::button(this, Id::Delete, u"房 间 删 除"_s)) {
    // Building and room number are the key that Save looks rows up by; because they are read-only,
    // a modified room still points at the rows it came from.
    m_details.setReadOnly({Id::Building, rooms::id::Room}, true);
    m_rooms->setColumns(rooms::listColumns(u"电 话 号 码"), rooms::ListWidth);
    // Both stay disabled until onItemChanged reports a selected row.
    m_modify->setEnabled(false);
    m_delete->setEnabled(false);

    QPushButton* find = Fields::button(this, Id::Find, u"确    定"_s);
    QPushButton* save = Fields::button(this, Id::Save, u"保 存 修 改"_s);
    QPushButton* clear = Fields::button(this, Id::Clear, u"清 除 信 息"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退 出 修 改"_s);
    connect(find, &QPushButton::clicked, this, &RepairRoomDialog::onFind);
    connect(m_modify, &QPushButton::clicked, this, &RepairRoomDialog::onModify);
    connect(m_delete, &QPushButton::clicked, this, &RepairRoomDialog::onDelete);
    connect(save, &QPushButton::clicked, this, &RepairRoomDialog::onSave);
    connect(clear, &QPushButton::clicked, this, &RepairRoomDialog::clearList);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_rooms, &ResultList::itemChanged, this, &RepairRoomDialog::onItemChanged);

    auto* key = new QGroupBox(u"请输入要修改的房间"_s, this);
    auto* keyGrid = new FieldGrid(2, key);
    m_key.placeIn(*keyGrid);
    keyGrid->addWidget(find, 0, keyGrid->columnCount());

    auto* grid = new FieldGrid(2);
    m_details.placeIn(*grid);
    auto* details = new QHBoxLayout;
    details->addLayout(grid, 1);
    details->addSpacing(40);
    details->addLayout(Fields::buttonColumn({m_modify, m_delete, save, clear, close}));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(key);
    layout->addLayout(details);
    layout->addWidget(m_rooms, 1);
}

void RepairRoomDialog::onItemChanged(int row) {
    // Modify and Delete act on this row index.
    m_currentRow = row;
    m_modify->setEnabled(true);
    m_delete->setEnabled(true);
}

void RepairRoomDialog::clearList() {
    m_rooms->deleteAllItems();
    m_modify->setEnabled(false);
    m_delete->setEnabled(false);
}

void RepairRoomDialog::onFind() {
    // The whole form is read, detail numbers included.
    if (!m_details.read())
        return;
    const std::optional<Row> key = m_key.readChecked();
    if (!key)
        return;
    runQuery([&] {
        Recordset found(db(), roomQuery(key->text(u"栋号"_s), key->text(u"房间号码"_s)));
        if (found.isEmpty())
            throw Refusal{u"您输入的房间号码不存在，请查证后再重新输入！"_s};
        // The list is emptied only after the query found the room, so a refused Find keeps the
        // earlier list.
        clearList();
        // The index that appendRows returns becomes the current row.
        m_currentRow = m_rooms->appendRows(found);
    });
}

void RepairRoomDialog::onModify() {
    // Tested before anything is copied, so a refused Modify leaves the details as they were.
    if (m_currentRow != 0) {
        showBox(Box::RefuseYesNo, u"请您选中要修改的房间，然后再操作！"_s);
        return;
    }
    const Row room = m_rooms->row(m_currentRow);
    if (!askYesNo(u"您确定要修改%1栋%2房间的所有信息吗？"_s.arg(room.text(u"栋号"_s), room.text(u"房间号码"_s))))
        return;
    // The details now hold the room's stored values for Save to write back after editing. Emptying
    // the list also disables Modify and Delete.
    m_details.show(room);
    clearList();
}

void RepairRoomDialog::onSave() {
    const std::optional<Row> room = m_details.read();
    if (!room)
        return;
    // Any blank among the nine SavedColumns refuses the save; 住宿费用 is not among them, so the fee
    // may be left out.
    const bool incomplete = std::ranges::any_of(
        SavedColumns, [&](const char16_t* column) { return room->value(QString::fromUtf16(column)).isBlank(); });
    if (!passChecks({{incomplete, u"数值不能为空，或者某些值为0，不可以保存！"_s}}))
        return;
    const QString building = room->text(u"栋号"_s);
    const QString number = room->text(u"房间号码"_s);
    const Outcome outcome = runAction([&] {
        Recordset numRoom(db(), rooms::lookup(u"NumRoom"_s, building, number));
        Recordset setRoom(db(), rooms::lookup(u"SetRoom"_s, building, number));
        if (numRoom.isEmpty() || setRoom.isEmpty())
            throw Refusal{u"您要修改的房间已经不存在，请重新查询！"_s};
        // The vacancy may not go below zero: the residents keep their beds.
        const qint64 residents = numRoom.collect(u"入住人数"_s).toInteger();
        // For example, capacity 4 with 6 residents is refused, while capacity 8 with 3 residents
        // is stored as 3 residents with the counts that rooms::counts gives.
        if (room->value(u"可住人数"_s).toInteger() < residents)
            throw Refusal{u"可住人数不能少于房间现有的入住人数（%1人），不可以保存！"_s.arg(residents)};
        // The room values go in first and the counts after, so the resident count read from
        // NumRoom stays in the row.
        numRoom.put(*room);
        numRoom.put(rooms::counts(*room, residents));
        numRoom.update();
        setRoom.put(*room);
        setRoom.update();
    });
    // The saved row is the sign of success, so it shows only what was stored.
    if (outcome == Outcome::Done) {
        clearList();
        m_currentRow = m_rooms->appendRow(*room);
    }
}

void RepairRoomDialog::onDelete() {
    if (m_currentRow != 0) {
        showBox(Box::RefuseYesNo, u"请您选中要删除的房间，然后再操作！"_s);
        return;
    }
    const Row room = m_rooms->row(m_currentRow);
    const QString building = room.text(u"栋号"_s);
    const QString number = room.text(u"房间号码"_s);
    if (!askYesNo(u"您确定要删除%1栋%2房间的所有信息吗？"_s.arg(building, number)))
        return;
    const Outcome outcome = runAction([&] {
        Recordset numRoom(db(), rooms::lookup(u"NumRoom"_s, building, number));
        // A room with no NumRoom row is not refused, so its SetRoom and RoomClear rows are still
        // deleted.
        if (!numRoom.isEmpty() && numRoom.collect(u"入住人数"_s).toInteger() > 0)
            throw Refusal{u"您要删除的房间有人入住，请确保房间为空的情况下才可以删除！"_s, RefusalKind::Question};
        // The occupancy flag goes with the room: a room entered again starts unoccupied.
        for (const QString& table : {u"NumRoom"_s, u"SetRoom"_s, u"RoomClear"_s})
            deleteRows(db(), rooms::lookup(table, building, number));
    }, {{}, Accounts::Role::Administrator});
    // The list is emptied only after the deletions completed; a refusal keeps the row listed.
    if (outcome == Outcome::Done)
        clearList();
}

} // namespace zorv

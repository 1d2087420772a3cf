/*
 * Adds rooms. onAdd reads the ten room fields with their checks, then runs one action. The action
 * refuses a room that NumRoom already holds; otherwise it adds the room's NumRoom row with counts
 * for no residents, its SetRoom row and a RoomClear row marked 否. The room is appended to the list
 * only when the action is done. The clear button only empties the list.
 */
#include "forms/rooms/CSetRoomDialog.h"

#include "data/Recordset.h"
#include "register/Rooms.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ResultList.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

// m_table is declared before m_fields, so it is filled before m_fields is built from it;
// reordering those members would hand FieldSet an unbuilt table.
CSetRoomDialog::CSetRoomDialog(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, m_table), m_rooms(new ResultList(this, Id::List)) {
    m_rooms->setColumns(rooms::listColumns(u"  电 话 号 码"), rooms::ListWidth);

    QPushButton* add = Fields::button(this, Id::Add, u"添 加 房 间"_s);
    QPushButton* clear = Fields::button(this, Id::Clear, u"信 息 清 除"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退 出 添 加"_s);
    connect(add, &QPushButton::clicked, this, &CSetRoomDialog::onAdd);
    connect(clear, &QPushButton::clicked, m_rooms, &ResultList::deleteAllItems);
    connect(close, &QPushButton::clicked, this, &CSetRoomDialog::onClose);

    auto* grid = new FieldGrid(2);
    m_fields.placeIn(*grid);
    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addSpacing(40);
    top->addLayout(Fields::buttonColumn({add, clear, close}));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_rooms, 1);
}

void CSetRoomDialog::onAdd() {
    const std::optional<Row> room = m_fields.readChecked();
    if (!room)
        return;
    const QString building = room->text(u"栋号"_s);
    const QString number = room->text(u"房间号码"_s);
    const Outcome outcome = runAction([&] {
        // Only NumRoom is checked for an existing row; the SetRoom and RoomClear rows are added
        // without a check.
        Recordset numRoom(db(), rooms::lookup(u"NumRoom"_s, building, number));
        if (!numRoom.isEmpty())
            throw Refusal{u"您输入的房间已经存在，请不要重复输入"_s};
        numRoom.addNew();
        numRoom.put(*room);
        numRoom.put(rooms::counts(*room, 0));
        numRoom.update();

        Recordset setRoom(db(), rooms::lookup(u"SetRoom"_s, building, number));
        setRoom.addNew();
        setRoom.put(*room);
        setRoom.update();

        Recordset clear(db(), rooms::lookup(u"RoomClear"_s, building, number));
        clear.addNew();
        clear.put({{u"栋号"_s, building}, {u"房间号码"_s, number}, {u"是否入住"_s, u"否"_s}});
        clear.update();
    });
    // Listed only once the three rows are stored together.
    if (outcome == Outcome::Done)
        m_rooms->appendRow(*room);
}

void CSetRoomDialog::onClose() {
    if (m_fields.read())
        hide();
}

} // namespace zorv

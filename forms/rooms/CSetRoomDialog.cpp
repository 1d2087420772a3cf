#include "forms/rooms/CSetRoomDialog.h"

#include "data/Recordset.h"
#include "ui/common/Checks.h"
#include "ui/common/FieldGrid.h"
#include "ui/common/Fields.h"
#include "ui/common/MessageBox.h"
#include "ui/common/ResultList.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace zorv;

CSetRoomDialog::CSetRoomDialog(Connection& db, QWidget* parent)
    : Form(db, u"CSetRoomDialog"_s, u"房间基本信息录入"_s, parent), m_fields(this, u"1000"_s),
      m_list(new ResultList(this, u"1012"_s)), m_pRecordset(addRecordset()), m_pSetRecordset(addRecordset()),
      m_pClearRecordset(addRecordset()) {
    m_fields.show({u"1"_s, u"108"_s, u"5186688"_s, QString(), 8, 880, u"1栋1026"_s, u"1栋2086"_s, 56, 86});
    RoomRecord::addColumns(*m_list, u"  电 话 号 码"_s);

    QPushButton* add = Fields::button(this, u"4"_s, u"添 加 房 间"_s);
    QPushButton* clear = Fields::button(this, u"3"_s, u"信 息 清 除"_s);
    QPushButton* close = Fields::button(this, u"1"_s, u"退 出 添 加"_s);
    connect(add, &QPushButton::clicked, this, &CSetRoomDialog::onAdd);
    connect(clear, &QPushButton::clicked, m_list, &ResultList::deleteAllItems);
    connect(close, &QPushButton::clicked, this, &CSetRoomDialog::onClose);

    auto* grid = new FieldGrid(2);
    m_fields.placeIn(*grid);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, clear, close})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addSpacing(40);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    resize(860, 620);
}

std::optional<RoomRecord> CSetRoomDialog::readFields() const {
    return m_fields.read(RoomFields::Range{0, 999999});
}

bool CSetRoomDialog::validate(const RoomRecord& room) {
    return passChecks({
        {room.building.isEmpty(), u"请输入栋号！"_s},
        {room.room.isEmpty(), u"请输入房间号码！"_s},
        {room.phone.isEmpty(), u"请输入电话号码！"_s},
        {room.gender.isEmpty(), u"请选择性别！"_s},
        {room.capacity == 0, u"请正确输入房间的可住人数！"_s},
        {room.capacity < 1 || room.capacity > 66, u"请在可住人数中输入一个1到66之间的整数！"_s},
        {room.fee <= 0 || room.fee >= 999998, u"请在住宿费用中输入一个0到999998之间的整数！"_s},
        {room.phonePort.isEmpty(), u"请输房间的电话端口号！"_s},
        {room.netPort.isEmpty(), u"请输入房间的网络端口号！"_s},
        {room.waterBase < 0 || room.waterBase >= 999998, u"请在水表底数中输入一个0到999998之间的整数！"_s},
        {room.powerBase < 0 || room.powerBase >= 999998, u"请在电表底数中输入一个0到999998之间的整数！"_s},
    });
}

void CSetRoomDialog::onAdd() {
    const std::optional<RoomRecord> room = readFields();
    if (!room || !validate(*room))
        return;

    bool added = false;
    const bool stored = runAction([&] {
        m_pRecordset.open(RoomRecord::lookup(u"NumRoom"_s, room->building, room->room));
        if (!m_pRecordset.isEmpty()) {
            AfxMessageBox(u"您输入的房间已经存在，请不要重复输入"_s, MB_OK | MB_ICONQUESTION);
            return;
        }
        m_pRecordset.addNew();
        room->putNumRoom(m_pRecordset, 0);
        m_pRecordset.update();

        m_pSetRecordset.open(RoomRecord::lookup(u"SetRoom"_s, room->building, room->room));
        m_pSetRecordset.addNew();
        room->putSetRoom(m_pSetRecordset);
        m_pSetRecordset.update();

        m_pClearRecordset.open(RoomRecord::lookup(u"RoomClear"_s, room->building, room->room));
        m_pClearRecordset.addNew();
        m_pClearRecordset.putCollect(u"栋号"_s, room->building);
        m_pClearRecordset.putCollect(u"房间号码"_s, room->room);
        m_pClearRecordset.putCollect(u"是否入住"_s, u"否"_s);
        m_pClearRecordset.update();
        added = true;
    });
    // Listed only once the three rows are stored together.
    if (stored && added)
        m_list->appendRow(room->cells());
}

void CSetRoomDialog::onClose() {
    if (readFields())
        hide();
}

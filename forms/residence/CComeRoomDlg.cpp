#include "forms/residence/CComeRoomDlg.h"

#include "data/DateText.h"
#include "data/Recordset.h"
#include "forms/rooms/RoomRecord.h"
#include "ui/common/Checks.h"
#include "ui/common/FieldGrid.h"
#include "ui/common/Fields.h"
#include "ui/common/MessageBox.h"
#include "ui/common/ResultList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;
using namespace zorv;

CComeRoomDlg::CComeRoomDlg(Connection& db, QWidget* parent)
    : Form(db, u"CComeRoomDlg"_s, u"办理人员入住信息"_s, parent), m_studentNo(Fields::textEdit(this, u"1000"_s)),
      m_name(Fields::textEdit(this, u"1001"_s, TextLimit::DefaultFieldBytes, u"w"_s)),
      m_gender(Fields::comboBox(this, u"1019"_s, {u"男"_s, u"女"_s}, TextLimit::DefaultFieldBytes)),
      m_length(Fields::textEdit(this, u"1002"_s, TextLimit::DefaultFieldBytes, u"w"_s)),
      m_year(Fields::textEdit(this, u"1003"_s, TextLimit::DefaultFieldBytes, u"w"_s)),
      m_class(Fields::textEdit(this, u"1004"_s, TextLimit::DefaultFieldBytes, u"w"_s)),
      m_college(Fields::textEdit(this, u"1005"_s, TextLimit::DefaultFieldBytes, u"w"_s)),
      m_phone(Fields::textEdit(this, u"1006"_s, TextLimit::DefaultFieldBytes, u"w"_s)),
      m_date(Fields::datePicker(this, u"1021"_s)),
      m_building(Fields::textEdit(this, u"1007"_s, TextLimit::DefaultFieldBytes, u"1"_s)),
      m_room(Fields::textEdit(this, u"1008"_s, TextLimit::DefaultFieldBytes, u"108"_s)),
      m_bed(Fields::textEdit(this, u"1009"_s, TextLimit::DefaultFieldBytes, u"1"_s)),
      m_fee(Fields::digitsEdit(this, u"1010"_s, u"0"_s)), m_list(new ResultList(this, u"1014"_s)),
      m_pRecordset(addRecordset()), m_pRoomRecordset(addRecordset()), m_pBedRecordset(addRecordset()) {
    m_gender->setEditText(u"w"_s);

    m_list->insertColumn(u"学  号"_s);
    for (const QString& header : {u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s, u"联系电话"_s,
                                  u"入住日期"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s})
        m_list->insertColumn(header);
    m_list->setColumnWidths(75, {{0, 90}});

    QPushButton* checkIn = Fields::button(this, u"1022"_s, u"人 员 入 住 "_s);
    QPushButton* close = Fields::button(this, u"1"_s, u"退 出 入 住"_s);
    connect(checkIn, &QPushButton::clicked, this, &CComeRoomDlg::onCheckIn);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    const std::pair<QString, QWidget*> pairs[] = {
        {u"学     号："_s, m_studentNo}, {u"姓     名："_s, m_name}, {u"性     别："_s, m_gender},
        {u"年    制："_s, m_length},     {u"年     度："_s, m_year}, {u"班     级："_s, m_class},
        {u"所属学院："_s, m_college},    {u"联系电话："_s, m_phone}, {u"入住日期："_s, m_date},
        {u"栋      号："_s, m_building}, {u"房间号码："_s, m_room},  {u"床位号码："_s, m_bed},
        {u"住宿费用："_s, m_fee},
    };
    auto* grid = new FieldGrid(3);
    for (const auto& [label, field] : pairs)
        grid->add(label, field);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    buttons->addWidget(checkIn);
    buttons->addWidget(close);
    // On the fee's line, beside it.
    grid->addLayout(buttons, grid->rowCount() - 1, 3, 1, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_list, 1);
    resize(860, 590);
}

void CComeRoomDlg::onCheckIn() {
    double fee = 0;
    if (!Fields::readDouble(m_fee, fee))
        return;
    const QString studentNo = m_studentNo->text();
    const QString building = m_building->text();
    const QString room = m_room->text();
    const QString bed = m_bed->text();
    const QString date = DateText::fromDate(m_date->date());
    // The resident's row, column by column; the list shows the same values in the same order.
    const QList<std::pair<QString, Value>> resident = {
        {u"学号"_s, studentNo},
        {u"姓名"_s, m_name->text()},
        {u"性别"_s, m_gender->currentText()},
        {u"年制"_s, m_length->text()},
        {u"年度"_s, m_year->text()},
        {u"班级"_s, m_class->text()},
        {u"所属学院"_s, m_college->text()},
        {u"联系电话"_s, m_phone->text()},
        {u"入住日期"_s, date},
        {u"栋号"_s, building},
        {u"房间号码"_s, room},
        {u"床位号码"_s, bed},
        {u"住宿费用"_s, fee},
    };
    if (!passChecks({
            {studentNo.isEmpty(), u"请输入要入住学生的学号！"_s},
            {m_name->text().isEmpty(), u"请输入要入住学生的姓名！"_s},
            {m_gender->currentText().isEmpty(), u"请输入要入住学生的性别！"_s},
            {m_length->text().isEmpty(), u"请输入要入住学生的年制！"_s},
            {m_year->text().isEmpty(), u"请输入要入住学生的年度！"_s},
            {m_class->text().isEmpty(), u"请输入要入住学生的班级！"_s},
            {m_college->text().isEmpty(), u"请输入要入住学生的院系！"_s},
            {m_phone->text().isEmpty(), u"请输入要入住学生的联系电话！"_s},
            {date.isEmpty(), u"请输入要入住学生的入住日期！"_s},
            {building.isEmpty(), u"请输入要入住学生的栋号！"_s},
            {room.isEmpty(), u"请输入要入住学生的房间号码！"_s},
            {bed.isEmpty(), u"请输入要入住学生的床位号！"_s},
            {fee <= 0 || fee >= 999998, u"请在住宿费用中输入一个大于0小于999998之间的整数！"_s},
        }))
        return;

    bool checkedIn = false;
    const bool stored = runAction([&] {
        m_pRecordset.open(Query::table(u"StudentInfo"_s).where(u"学号"_s, studentNo));
        if (!m_pRecordset.isEmpty()) {
            AfxMessageBox(u"您输入的学号已经存在，请不要重复输入"_s, MB_OK | MB_ICONQUESTION);
            return;
        }
        m_pRoomRecordset.open(RoomRecord::lookup(u"NumRoom"_s, building, room));
        if (m_pRoomRecordset.isEmpty()) {
            AfxMessageBox(u"您输入的房间号码不存在，请初始化后再输入！"_s, MB_OK | MB_ICONQUESTION);
            return;
        }
        m_pBedRecordset.open(Query::table(u"StudentInfo"_s)
                                 .where(u"栋号"_s, building)
                                 .where(u"房间号码"_s, room)
                                 .where(u"床位号码"_s, bed));
        if (!m_pBedRecordset.isEmpty()) {
            AfxMessageBox(u"您输入的床位号码已经被占用，请查询后再分配！"_s, MB_OK);
            return;
        }
        const qint64 capacity = m_pRoomRecordset.collect(u"可住人数"_s).toInteger();
        const qint64 residents = m_pRoomRecordset.collect(u"入住人数"_s).toInteger();
        const qint64 vacancies = m_pRoomRecordset.collect(u"空缺人数"_s).toInteger();
        // Full also when the counts already say more residents than beds.
        if (residents >= capacity) {
            AfxMessageBox(u"您选择的房间已经住满，请选择其他房间入住！"_s, MB_OK);
            return;
        }
        if (residents == 0) {
            m_pBedRecordset.open(RoomRecord::lookup(u"RoomClear"_s, building, room));
            if (!m_pBedRecordset.isEmpty()) {
                m_pBedRecordset.putCollect(u"是否入住"_s, u"是"_s);
                m_pBedRecordset.update();
            }
        }
        m_pRoomRecordset.putCollect(u"入住人数"_s, residents + 1);
        m_pRoomRecordset.putCollect(u"空缺人数"_s, vacancies - 1);
        m_pRoomRecordset.update();

        m_pRecordset.addNew();
        for (const auto& [column, value] : resident)
            m_pRecordset.putCollect(column, value);
        m_pRecordset.update();
        checkedIn = true;
    });
    if (stored && checkedIn) {
        QStringList cells;
        for (const auto& [column, value] : resident)
            cells.append(value.toText());
        m_list->appendRow(cells);
    }
}

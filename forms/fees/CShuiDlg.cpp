/*
 * Water and electricity billing takes a date, a building, a room and the two new meter readings,
 * checks them against the field table, and passes them to fees::bill. The returned bill becomes a
 * new row at the end of the bills list. Two lookup panels go through listRoom, which clears a list
 * and shows one room's rows from FeeList or from ExcessList. The print button reads the building
 * and date from the billing panel, fetches fees::notices for them and lays each notice out as a
 * slip. Each button reads its own fields when clicked, so the panels share no state beyond the
 * connection.
 */
#include "forms/fees/CShuiDlg.h"

#include "data/Amount.h"
#include "data/OfficeName.h"
#include "register/Billing.h"
#include "register/UtilityNotices.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListActions.h"
#include "ui/ListQuery.h"
#include "ui/ResultList.h"
#include "ui/SlipPages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CShuiDlg::Id;

// Accepts readings in (0, 99999]. For example, 0 and -3 fail, 99999 passes and 99999.5 fails, so
// the initial "0" in both meter fields must be replaced before a bill goes through.
bool validReading(double value) {
    return value > 0 && value <= 99999;
}

// The column names are the keys onBill reads back from the checked Row, so renaming a column here
// means renaming it there too. The first three fields must be filled, and the two meter fields are
// numbers ruled by validReading.
constexpr FieldSpec BillingTable[] = {
    {.id = Id::Date,
     .label = u"抄表日期：",
     .column = u"抄表日期",
     .kind = FieldKind::Date,
     .required = u"请输入要计算水电费的日期！"},
    {.id = Id::Building, .label = u"栋    号：", .column = u"栋号", .required = u"请输入要计算水电费的栋号！"},
    {.id = Id::Room, .label = u"房间号码：", .column = u"房间号码", .required = u"请输入要计算水电费的房间号码！"},
    {.id = Id::Water,
     .label = u"水 表 数：",
     .column = u"水表现数",
     .kind = FieldKind::Number,
     .rule = {validReading, u"请在水表数处输入一个0－99999之间一个合理的数字！"},
     .initial = u"0"},
    {.id = Id::Power,
     .label = u"电表数：",
     .column = u"电表现数",
     .kind = FieldKind::Number,
     .rule = {validReading, u"请在电表数处输入一个0－99999之间一个合理的数字！"},
     .initial = u"0"},
};

// These fields have no column or required message, because listRoom reads them by id and does its
// own emptiness checks. The constructor places them by index into two hand-built grids.
constexpr FieldSpec LookupTable[] = {
    {.id = Id::BillsBuilding, .label = u"栋  号：*", .maxBytes = 0},
    {.id = Id::BillsRoom, .label = u"房间号码：*", .maxBytes = 0},
    {.id = Id::ExcessBuilding, .label = u"栋  号：*", .maxBytes = 0},
    {.id = Id::ExcessRoom, .label = u"房间号码：", .maxBytes = 0},
};

// The order of these columns is also the order of the ten values onBill appends, so the two must
// change together.
constexpr ListColumn BillColumns[] = {
    {u"栋号", u"栋  号"}, {u"房间号码"}, {u"抄表日期", nullptr, 85}, {u"水表底数"}, {u"水表现数"}, {u"水费", u"水  费"},
    {u"电表底数"},        {u"电表现数"}, {u"电费", u"电  费"},       {u"费用合计"},
};
// Filled only by listRoom, from ExcessList rows matching a building and room.
constexpr ListColumn ExcessColumns[] = {
    {u"栋号", u"栋  号"}, {u"房间号码", u"房 间 号"},
    {u"抄表日期"},        {u"水超额吨数"},
    {u"超额水费"},        {u"电超额度数"},
    {u"超额电费"},        {u"费用合计"},
};

// What a room list looks up: the building and room fields, the table, and the messages
// (the same box for both missing fields).
struct RoomLookup {
    const char16_t* buildingId;
    const char16_t* roomId;
    const char16_t* table;
    // Shown when the building is empty. The room message below is shown when the room is empty,
    // and both use box.
    const char16_t* noBuilding;
    const char16_t* noRoom;
    Box box;
    // Passed to fillList as the Refusal for a query that finds no rows.
    const char16_t* notFound;
};

constexpr RoomLookup BillsLookup{Id::BillsBuilding,
                                 Id::BillsRoom,
                                 u"FeeList",
                                 u"请您输入费用列表的栋号！",
                                 u"请您输入费用列表的房间号码！",
                                 Box::Warn,
                                 u"您输入的房间号码还没有水电费结算记录，请重新输入！"};
// The room is required too, although its label has no asterisk.
constexpr RoomLookup ExcessLookup{Id::ExcessBuilding,
                                  Id::ExcessRoom,
                                  u"ExcessList",
                                  u"请您输入要查询信息的栋号！",
                                  u"请您输入要查询信息的房间号码！",
                                  Box::Refuse,
                                  u"您输入的房间号码还没有超额费用记录，请重新输入！"};

// Lists a room's bills or excess records, amounts as the list shows them.
void listRoom(Form& form, ResultList& list, const FieldSet& lookups, const RoomLookup& lookup) {
    // The list is cleared before the checks, so a failed check leaves it empty instead of still
    // showing the previous room.
    list.deleteAllItems();
    const QString building = lookups.text(lookup.buildingId);
    const QString room = lookups.text(lookup.roomId);
    // Both fields must be non-empty, or nothing is queried.
    if (!passChecks({{building.isEmpty(), QString::fromUtf16(lookup.noBuilding), lookup.box},
                     {room.isEmpty(), QString::fromUtf16(lookup.noRoom), lookup.box}}))
        return;
    // Both the building and the room must match exactly, and Amount::text formats the cells as
    // amounts.
    fillList(form, list,
             Query::table(QString::fromUtf16(lookup.table)).where(u"栋号"_s, building).where(u"房间号码"_s, room),
             Refusal{QString::fromUtf16(lookup.notFound)}, Amount::text);
}

// The field grid gets stretch 1, so it takes the spare width, and the buttons keep their natural
// size on the right after a 24-pixel gap. The layout is returned without a parent for the caller
// to install.
QHBoxLayout* line(FieldGrid* fields, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addLayout(fields, 1);
    row->addSpacing(24);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

// Two numbers of a notice's line: "100 / 110".
QString pair(double first, double second) {
    return Amount::text(first) + u" / "_s + Amount::text(second);
}

// A room's notice for its door, in the bill list's amounts.
Slip noticeSlip(const fees::Notice& n) {
    // The resident count is formatted once and used in both standard lines. The water fee gets
    // four digits through Amount::fixed, just as onBill uses for the list.
    const QString residents = QString::number(n.residents);
    return {office::name(),
            u"水电费通知单"_s,
            {{u"房    间"_s, u"%1栋 %2"_s.arg(n.building, n.room)},
             {u"抄表日期"_s, n.date},
             {u"水表 上次/本次"_s, pair(n.waterBase, n.waterNow)},
             {u"用水（吨）"_s, Amount::text(n.waterUse)},
             {u"电表 上次/本次"_s, pair(n.powerBase, n.powerNow)},
             {u"用电（度）"_s, Amount::text(n.powerUse)},
             {u"用水标准"_s, u"%1 吨/人 × %2 人"_s.arg(Amount::text(n.waterStandard), residents)},
             {u"用电标准"_s, u"%1 度/人 × %2 人"_s.arg(Amount::text(n.powerStandard), residents)},
             {u"超额 水/电"_s, pair(n.waterExcess, n.powerExcess)},
             {u"单价 水/电"_s, pair(n.waterPrice, n.powerPrice)},
             {u"水    费"_s, Amount::fixed(n.waterFee, 4) + u" 元"_s},
             {u"电    费"_s, Amount::text(n.powerFee) + u" 元"_s},
             {u"超额费 水/电"_s, pair(n.waterExcessFee, n.powerExcessFee)},
             {u"费用合计"_s, Amount::text(n.total) + u" 元"_s}},
            u"请于一周内到宿舍管理中心缴纳"_s};
}

} // namespace

// The two FieldSets build their controls from the tables, and both result lists are children of
// the form.
CShuiDlg::CShuiDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_billing(this, BillingTable), m_lookups(this, LookupTable),
      m_bills(new ResultList(this, Id::Bills)), m_excess(new ResultList(this, Id::Excess)) {
    m_bills->setColumns(BillColumns, 80);
    m_excess->setColumns(ExcessColumns, 90);

    QPushButton* bill = Fields::button(this, Id::Bill, u"提交结算"_s);
    QPushButton* listBills = Fields::button(this, Id::ListBills, u"收费列表"_s);
    QPushButton* listExcess = Fields::button(this, Id::ListExcess, u"超额费用"_s);
    connect(bill, &QPushButton::clicked, this, &CShuiDlg::onBill);
    connect(listBills, &QPushButton::clicked, this, &CShuiDlg::onListBills);
    connect(listExcess, &QPushButton::clicked, this, &CShuiDlg::onListExcess);

    // The billing fields are laid out three columns wide.
    auto* billingGrid = new FieldGrid(3);
    m_billing.placeIn(*billingGrid);
    auto* billing = new QGroupBox(u"水电费结算"_s, this);
    QPushButton* printNotices = Fields::button(this, Id::PrintNotices, u"打印通知单"_s);
    connect(printNotices, &QPushButton::clicked, this, &CShuiDlg::onPrintNotices);
    // The notice button sits beside the bill button. It reads only the billing panel's building
    // and date, not the room or the meters.
    billing->setLayout(line(billingGrid, {bill, printNotices}));

    auto* billsGrid = new FieldGrid(2);
    // Labels are taken from LookupTable by index while controls are taken by id, so reordering
    // LookupTable would put the wrong labels on these fields.
    billsGrid->add(QString::fromUtf16(LookupTable[0].label), m_lookups.control(Id::BillsBuilding));
    billsGrid->add(QString::fromUtf16(LookupTable[1].label), m_lookups.control(Id::BillsRoom));
    auto* excessGrid = new FieldGrid(2);
    excessGrid->add(QString::fromUtf16(LookupTable[2].label), m_lookups.control(Id::ExcessBuilding));
    excessGrid->add(QString::fromUtf16(LookupTable[3].label), m_lookups.control(Id::ExcessRoom));
    auto* excessBox = new QGroupBox(u"超额费用列表"_s, this);
    excessBox->setLayout(line(excessGrid, {listExcess}));

    // The bills list gets three parts of the spare height and the excess list gets two.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(billing);
    layout->addLayout(line(billsGrid, {listBills}));
    layout->addWidget(m_bills, 3);
    layout->addWidget(excessBox);
    layout->addWidget(m_excess, 2);
}

void CShuiDlg::onBill() {
    // readChecked yields nothing when a required field is empty or a rule fails, and the bill is
    // then not attempted.
    const std::optional<Row> typed = m_billing.readChecked();
    if (!typed)
        return;
    // Built from the Row by column name, with both meter values converted to double.
    const fees::Reading reading{typed->text(u"栋号"_s), typed->text(u"房间号码"_s), typed->text(u"抄表日期"_s),
                                typed->value(u"水表现数"_s).toDouble(), typed->value(u"电表现数"_s).toDouble()};
    fees::Bill bill;
    // If the action does not finish, the list is left unchanged. The bill supplies the base
    // readings and the fees, while the new readings come from the reading itself.
    if (runAction([&] { bill = fees::bill(db(), reading); }) != Outcome::Done)
        return;
    // After the rows already shown; the water fee with two decimals.
    m_bills->appendRow({reading.building, reading.room, reading.date, Amount::text(bill.waterBase),
                        Amount::text(reading.water), Amount::fixed(bill.waterFee, 4), Amount::text(bill.powerBase),
                        Amount::text(reading.power), Amount::text(bill.powerFee), Amount::text(bill.total)});
}

void CShuiDlg::onListBills() {
    listRoom(*this, *m_bills, m_lookups, BillsLookup);
}

void CShuiDlg::onListExcess() {
    listRoom(*this, *m_excess, m_lookups, ExcessLookup);
}

void CShuiDlg::onPrintNotices() {
    // Both texts are passed as typed, with no check of their own here.
    const QString building = m_billing.text(Id::Building);
    const QString date = m_billing.text(Id::Date);
    QList<fees::Notice> found;
    // If the query does not finish, nothing is printed.
    if (runQuery([&] { found = fees::notices(db(), building, date); }) != Outcome::Done)
        return;
    QList<Slip> slips;
    slips.reserve(found.size());
    for (const fees::Notice& notice : std::as_const(found))
        slips.append(noticeSlip(notice));
    // Four to an A4 page, two across and two down, to be cut apart.
    SlipPages pages(std::move(slips), 2, 2, font());
    // The job title joins the building and the date. The callback puts each printer on A4 before
    // printing.
    listactions::printPages(*this, pages, u"水电费通知单 %1栋 %2"_s.arg(building, date),
                            [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::A4)); });
}

} // namespace zorv

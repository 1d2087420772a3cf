/*
 * Builds the rent form at fixed dialog-unit positions and handles its four actions. Settling
 * records a settlement through rent::settle with the signed-in user as clerk, then refills that
 * student's settlement list and selects its first row. Printing a receipt fetches the selected
 * settlement again by student number and date, then prints one slip on A5 landscape. Listing
 * unpaid residents reads an academic year and an optional building, fills the second list and sums
 * its rent column into the total label. That list's own print button prints it as shown.
 */
#include "forms/fees/CFangZu.h"

#include "data/Amount.h"
#include "data/DateText.h"
#include "data/OfficeName.h"
#include "data/Session.h"
#include "register/Rent.h"
#include "ui/DialogUnits.h"
#include "ui/Fields.h"
#include "ui/ListActions.h"
#include "ui/ListQuery.h"
#include "ui/MessageBox.h"
#include "ui/ResultList.h"
#include "ui/SlipPages.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CFangZu::Id;
using layout::at;
using layout::dlu;

// Only the student number is required, so a settlement can go ahead with the name empty.
constexpr FieldSpec SettlingTable[] = {
    {.id = Id::StudentNo, .label = u"学号：", .column = u"学号", .required = u"请输入学生的学号！", .maxBytes = 0},
    {.id = Id::Name, .label = u"姓名：", .column = u"姓名", .maxBytes = 0},
    {.id = Id::Date, .label = u"日期：", .column = u"日期", .kind = FieldKind::Date},
};

// The year is required here and its form is checked again by rent::isAcademicYear in onListUnpaid;
// the building may stay empty.
constexpr FieldSpec UnpaidTable[] = {
    {.id = Id::Year, .label = u"学年：", .column = u"学年", .required = u"请输入要查询的学年，例如 2025-2026！"},
    {.id = Id::Building, .label = u"栋号：", .column = u"栋号"},
};

// The date column asks for 120; the rest take the default of 95 given in the constructor.
constexpr ListColumn SettlementColumns[] = {
    {u"学号", u"    学号"}, {u"姓名"}, {u"日期", nullptr, 120}, {u"房租"}};
// Column 5, 住宿费用, is the one onListUnpaid adds up for the total.
constexpr ListColumn UnpaidColumns[] = {{u"学号"},     {u"姓名"},     {u"栋号"},
                                        {u"房间号码"}, {u"床位号码"}, {u"住宿费用"}};

// The receipt of a settlement, as printed.
Slip receipt(const rent::Settlement& paid) {
    // The lowercase amount is the rent with no decimals after ￥, and the receipt number comes from
    // rent::receiptNumber, which also names the print job.
    return {office::name(),
            u"房租收据"_s,
            {{u"收据号码"_s, rent::receiptNumber(paid)},
             {u"学    号"_s, paid.studentNo},
             {u"姓    名"_s, paid.name},
             {u"学    年"_s, paid.year},
             {u"金额（小写）"_s, u"￥"_s + Amount::fixed(paid.rent, 0)},
             {u"金额（大写）"_s, Amount::capital(paid.rent)},
             {u"结算日期"_s, paid.date},
             {u"经 办 人"_s, paid.clerk}},
            u"收款单位（盖章）"_s};
}

} // namespace

CFangZu::CFangZu(Connection& db, QWidget* parent)
    : Form(db, parent), m_settling(this, SettlingTable), m_unpaidFields(this, UnpaidTable),
      m_settlements(new ResultList(this, Id::List)), m_unpaid(new ResultList(this, Id::Unpaid)),
      m_total(new QLabel(this)) {
    // Each widget is placed by layout::at at a rectangle from layout::dlu, and at returns the
    // widget, so buttons can be placed and kept in one line.
    setDialogKeys(DialogKeys::Standard);

    at(new QGroupBox(u"静态"_s, this), dlu(23, 14, 377, 50));
    at(new QLabel(u"学号："_s, this), dlu(35, 35, 28, 8));
    at(m_settling.control(Id::StudentNo), dlu(65, 34, 49, 14));
    at(new QLabel(u"姓名："_s, this), dlu(128, 35, 28, 8));
    at(m_settling.control(Id::Name), dlu(158, 34, 49, 14));
    at(new QLabel(u"日期："_s, this), dlu(227, 38, 28, 8));
    // The date field is kept, so its width can be widened just below.
    QWidget* date = at(m_settling.control(Id::Date), dlu(254, 35, 55, 15));
    // Wide enough for the whole date in our font; there is room before the button.
    date->resize(std::max(date->width(), date->sizeHint().width()), date->height());
    QPushButton* settle = at(Fields::button(this, Id::Settle, u"结算房租"_s), dlu(334, 34, 53, 17));

    at(m_settlements, dlu(22, 83, 380, 142));
    m_settlements->setColumns(SettlementColumns, 95);
    QPushButton* print = at(Fields::button(this, Id::Print, u"打    印"_s), dlu(57, 236, 68, 20));
    QPushButton* exit = at(Fields::button(this, Id::Exit, u"退    出"_s), dlu(308, 236, 68, 20));

    // Who has not paid: an academic year (this one at first) and, if wanted, a building.
    at(new QGroupBox(u"未结算名单"_s, this), dlu(23, 264, 377, 34));
    at(new QLabel(u"学年："_s, this), dlu(35, 279, 28, 8));
    at(m_unpaidFields.control(Id::Year), dlu(65, 277, 60, 14));
    // The year starts as rent::academicYear of today's date.
    m_unpaidFields.edit(Id::Year)->setText(rent::academicYear(QDate::currentDate()));
    at(new QLabel(u"栋号："_s, this), dlu(138, 279, 28, 8));
    at(m_unpaidFields.control(Id::Building), dlu(168, 277, 49, 14));
    QPushButton* listUnpaid = at(Fields::button(this, Id::ListUnpaid, u"未结算名单"_s), dlu(250, 276, 60, 17));
    QPushButton* printUnpaid = at(Fields::button(this, Id::PrintUnpaid, u"打印名单"_s), dlu(327, 276, 60, 17));
    at(m_unpaid, dlu(22, 304, 380, 80));
    m_unpaid->setColumns(UnpaidColumns, 62);
    // The label is not made by Fields, so its id goes on as the object name.
    m_total->setObjectName(QString::fromUtf16(Id::Total));
    at(m_total, dlu(22, 388, 380, 12));

    // The fields were made before their frames: they go above them, so clicks reach them.
    for (const char16_t* field : {Id::StudentNo, Id::Name, Id::Date})
        m_settling.control(field)->raise();
    for (const char16_t* field : {Id::Year, Id::Building})
        m_unpaidFields.control(field)->raise();

    connect(settle, &QPushButton::clicked, this, &CFangZu::onSettle);
    connect(print, &QPushButton::clicked, this, &CFangZu::onPrintReceipt);
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);
    connect(listUnpaid, &QPushButton::clicked, this, &CFangZu::onListUnpaid);
    // The connection uses m_unpaid as its receiver and prints the list as it stands, without a new
    // query.
    connect(printUnpaid, &QPushButton::clicked, m_unpaid, [this] { listactions::print(*m_unpaid); });
}

void CFangZu::onSettle() {
    // No row means the student number failed its check.
    const std::optional<Row> typed = m_settling.readChecked();
    if (!typed)
        return;
    const QString studentNo = typed->text(u"学号"_s);
    // With no signed-in user the clerk is left empty.
    const QString clerk = Session::user() ? Session::user()->name : QString();
    // The typed date text is turned into a QDate through DateText before settling.
    const QDate date = DateText::toDate(typed->text(u"日期"_s));
    // Nothing more happens unless the settlement is recorded.
    if (runAction([&] { rent::settle(db(), studentNo, typed->text(u"姓名"_s), date, clerk); }) != Outcome::Done)
        return;
    // The student's settlements are loaded with a default-built Refusal and amounts formatted by
    // Amount::text.
    fillList(*this, *m_settlements, rent::settlementsOf(studentNo), Refusal{}, Amount::text);
    // Row 0 is selected so Print works straight after settling.
    m_settlements->selectRow(0);
}

void CFangZu::onPrintReceipt() {
    const QModelIndexList picked = m_settlements->selectionModel()->selectedRows();
    if (picked.isEmpty()) {
        refuse(u"请先在列表中选择要打印收据的结算记录！"_s);
        return;
    }
    // Only the first selected row is printed.
    const Row shown = m_settlements->row(picked.first().row());
    std::optional<rent::Settlement> paid;
    // The listed row is not used as the record: the settlement is fetched again by 学号 and 日期. A
    // missing one becomes a Refusal thrown inside runQuery, which then does not report Done.
    if (runQuery([&] {
            paid = rent::settlementOn(db(), shown.text(u"学号"_s), shown.text(u"日期"_s));
            if (!paid) // another desk took it away
                throw Refusal{u"该结算记录已不存在，请重新查询！"_s};
        }) != Outcome::Done)
        return;
    // One slip on one page, in the form's own font.
    SlipPages pages({receipt(*paid)}, 1, 1, font());
    // The job title carries the receipt number; the callback sets A5 landscape on the printer.
    listactions::printPages(*this, pages, u"房租收据 %1"_s.arg(rent::receiptNumber(*paid)), [](QPrinter& printer) {
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
    });
}

void CFangZu::onListUnpaid() {
    // The total is cleared first, so a refused or empty listing does not keep the last sum.
    m_total->clear();
    const std::optional<Row> typed = m_unpaidFields.readChecked();
    if (!typed)
        return;
    const QString year = typed->text(u"学年"_s);
    // A year that fails rent::isAcademicYear is refused before any query.
    if (!rent::isAcademicYear(year)) {
        refuse(u"学年应写成 2025-2026 这样的两个相连的年份！"_s);
        return;
    }
    // The Refusal holds the message for a year with no outstanding residents, and amounts are
    // written through Amount::text.
    if (fillList(*this, *m_unpaid, rent::outstanding(year, typed->text(u"栋号"_s)),
                 Refusal{u"%1学年的房租都已结算，没有未结算的住宿学生！"_s.arg(year)}, Amount::text) != Outcome::Done)
        return;
    // The sum is taken back from the shown text of column 5; if the cells read 800 and 1200.5, the
    // total is 2000.5.
    double total = 0;
    for (int row = 0; row < m_unpaid->rowCount(); ++row)
        total += m_unpaid->itemText(row, 5).toDouble();
    // The label gives the row count and the sum formatted by Amount::text.
    m_total->setText(u"未结算 %1 人，合计 %2 元"_s.arg(m_unpaid->rowCount()).arg(Amount::text(total)));
}

} // namespace zorv

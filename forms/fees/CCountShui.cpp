/*
 * Builds the utility-statistics form and runs its count: each button calls count with water or
 * power. count reads building, room and a date range, asks fees::usage for the totals, and shows
 * one result row plus a chart of the readings. setHeader rebuilds the list's columns only when the
 * other utility's set is showing, using the two flags to record which set is current.
 */
#include "forms/fees/CCountShui.h"

#include "data/Amount.h"
#include "forms/fees/UsageChart.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CCountShui::Id;
using fees::Utility;

// The room column here is 房间号码; Start and End are date fields passed on as their text.
constexpr FieldSpec Table[] = {
    {.id = Id::Building, .label = u"栋    号：", .column = u"栋号"},
    {.id = Id::Room, .label = u"房 间 号：", .column = u"房间号码"},
    {.id = Id::Start, .label = u"时 间 段：", .column = u"开始日期", .kind = FieldKind::Date},
    {.id = Id::End, .label = u"<--->", .column = u"结束日期", .kind = FieldKind::Date},
};

// The two heading sets differ only in their last two columns, but setHeader swaps the whole set.
constexpr const char16_t* WaterHeaders[] = {u"  栋 号",  u"房间号",     u"开始日期",
                                            u"结束日期", u"用水总吨数", u"超额用水总吨数"};
constexpr const char16_t* PowerHeaders[] = {u"  栋 号",  u"房间号",     u"开始日期",
                                            u"结束日期", u"用电总吨数", u"超额用电总吨数"};

} // namespace

CCountShui::CCountShui(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_result(new ResultList(this, Id::Result)),
      m_chart(new UsageChart(this)) {
    // The chart is neither a field nor a button, so its id is set directly as the object name.
    m_chart->setObjectName(QString::fromUtf16(Id::Chart));

    QPushButton* water = Fields::button(this, Id::Water, u"用 水 统 计"_s);
    QPushButton* power = Fields::button(this, Id::Power, u"用 电 统 计"_s);
    // Both buttons share count and differ only in the Utility passed.
    connect(water, &QPushButton::clicked, this, [this] { count(Utility::Water); });
    connect(power, &QPushButton::clicked, this, [this] { count(Utility::Power); });

    auto* grid = new FieldGrid(2);
    m_fields.placeIn(*grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(water);
    buttons->addSpacing(24);
    buttons->addWidget(power);
    buttons->addStretch();
    auto* conditions = new QVBoxLayout;
    conditions->addLayout(grid);
    conditions->addLayout(buttons);
    auto* box = new QGroupBox(u"请输入统计的条件"_s, this);
    box->setLayout(conditions);

    // A header and the one result row.
    m_result->setFixedHeight(ResultList::RowHeight * 3 + 4);
    // Stretch 1 gives the chart all spare height; the list keeps its fixed height.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(m_result);
    layout->addWidget(m_chart, 1);
}

// Trace: the first water click finds m_needsWaterHeader true, rebuilds the columns, clears it and
// sets the power flag. A second water click returns at once, and a power click then rebuilds and
// sets the water flag again.
void CCountShui::setHeader(Utility utility) {
    const bool water = utility == Utility::Water;
    bool& own = water ? m_needsWaterHeader : m_needsPowerHeader;
    if (!own)
        return;
    // Columns are deleted from the last, so each index stays valid during the loop.
    while (m_result->columnCount() > 0)
        m_result->deleteColumn(m_result->columnCount() - 1);
    for (const char16_t* header : water ? WaterHeaders : PowerHeaders)
        m_result->insertColumn(QString::fromUtf16(header));
    // Default width 105, with the first column at 80.
    m_result->setColumnWidths(105, {{0, 80}});
    own = false;
    (water ? m_needsPowerHeader : m_needsWaterHeader) = true;
}

void CCountShui::count(Utility utility) {
    // The list and chart are cleared and the header set before the checks, so a refused count
    // still shows the chosen utility's empty columns.
    m_result->deleteAllItems();
    m_chart->clear();
    setHeader(utility);
    const QString building = m_fields.text(Id::Building);
    const QString room = m_fields.text(Id::Room);
    // Building and room are required; the dates go on as typed, empty or not.
    if (!passChecks({{building.isEmpty(), u"请您输入要统计的房间的栋号！"_s},
                     {room.isEmpty(), u"请您输入要统计的房间号码！"_s}}))
        return;
    const QString start = m_fields.text(Id::Start);
    const QString end = m_fields.text(Id::End);
    fees::Usage usage;
    // On any outcome but Done the list and chart stay cleared.
    if (runQuery([&] { usage = fees::usage(db(), building, room, start, end, utility); }) != Outcome::Done)
        return;
    // Totals go through Amount::text, like the other amounts the forms show.
    m_result->appendRow({building, room, start, end, Amount::text(usage.total), Amount::text(usage.excess)});
    m_chart->draw(usage.readings, utility);
}

} // namespace zorv

/*
 * Draws one stacked bar per reading, with the use within the standard at the bottom and the excess
 * on top. draw always calls clear first, so the chart holds at most one series, with bar set 0 for
 * within and bar set 1 for over. The test accessors read those two sets back through barSet, and
 * they return empty results before any draw or after clear.
 */
#include "forms/fees/UsageChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// Casting the first series is sound only while draw is the only code that adds series. The
// function returns null when there is no series or the index is past the sets.
QBarSet* barSet(const QChart* chart, int index) {
    const QList<QAbstractSeries*> series = chart->series();
    if (series.isEmpty())
        return nullptr;
    const QList<QBarSet*> sets = static_cast<QStackedBarSeries*>(series.first())->barSets();
    return index < sets.size() ? sets.at(index) : nullptr;
}

// A null set gives an empty list.
QList<double> values(const QBarSet* set) {
    QList<double> result;
    for (int i = 0; set && i < set->count(); ++i)
        result.append(set->at(i));
    return result;
}

} // namespace

UsageChart::UsageChart(QWidget* parent) : QChartView(new QChart, parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    setMinimumHeight(180);
}

// removeChart-style removal of axes detaches but does not free them, hence the explicit delete;
// removeAllSeries disposes of the series and their bar sets.
void UsageChart::clear() {
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    c->setTitle({});
}

void UsageChart::draw(const QList<fees::UseOn>& readings, fees::Utility utility) {
    clear();
    if (readings.isEmpty())
        return;
    const bool water = utility == fees::Utility::Water;
    const QString unit = water ? u"吨"_s : u"度"_s;
    auto* within = new QBarSet(u"标准内"_s);
    auto* over = new QBarSet(u"超出标准"_s);
    within->setColor(water ? QColor(0x3c, 0x78, 0xc8) : QColor(0xe0, 0xa0, 0x20));
    over->setColor(QColor(0xd0, 0x30, 0x30));
    QStringList dates;
    double highest = 0;
    for (const fees::UseOn& reading : readings) {
        // The excess is clamped to the use, and a negative use counts as 0. For example, use 12
        // with excess 15 gives 0 within and 12 over, use 12 with excess 3 gives 9 and 3, and use
        // -2 gives 0 and 0.
        const double excess = std::clamp(reading.excess, 0.0, std::max(reading.use, 0.0));
        within->append(std::max(reading.use, 0.0) - excess);
        over->append(excess);
        dates.append(reading.date);
        highest = std::max(highest, reading.use);
    }
    auto* series = new QStackedBarSeries;
    series->append(within);
    series->append(over);
    QChart* c = chart();
    c->addSeries(series);
    auto* dateAxis = new QBarCategoryAxis;
    dateAxis->append(dates);
    // Date labels are tilted once there are more than six bars.
    dateAxis->setLabelsAngle(dates.size() > 6 ? -60 : 0);
    auto* useAxis = new QValueAxis;
    // A 10% margin sits above the tallest bar: a highest use of 20 gives 0 to 22 before rounding.
    // When all use is 0 or below, the range is 0 to 1 so the axis still has a span.
    useAxis->setRange(0, highest > 0 ? highest * 1.1 : 1);
    useAxis->applyNiceNumbers(); // ticks on round numbers (0, 5, 10 ...)
    useAxis->setTitleText(unit);
    useAxis->setLabelFormat(u"%.0f"_s);
    c->addAxis(dateAxis, Qt::AlignBottom);
    c->addAxis(useAxis, Qt::AlignLeft);
    // Axes must be added to the chart before the series can attach to them.
    series->attachAxis(dateAxis);
    series->attachAxis(useAxis);
    c->setTitle(water ? u"每次抄表的用水量（吨）"_s : u"每次抄表的用电量（度）"_s);
}

int UsageChart::barCount() const {
    const QBarSet* set = barSet(chart(), 0);
    return set ? set->count() : 0;
}

QList<double> UsageChart::withinStandard() const {
    return values(barSet(chart(), 0));
}

QList<double> UsageChart::overStandard() const {
    return values(barSet(chart(), 1));
}

} // namespace zorv

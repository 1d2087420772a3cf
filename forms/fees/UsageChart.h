#pragma once

#include "register/UsageTotals.h"

#include <QChartView>

namespace zorv {

// A room's use over the chosen range as bars, one per bill, the part over the standard
// stacked on the rest in its own colour.
class UsageChart final : public QChartView {
    Q_OBJECT
public:
    explicit UsageChart(QWidget* parent = nullptr);

    void draw(const QList<fees::UseOn>& readings, fees::Utility utility);
    void clear();
    // What is drawn, for tests: per bar the use within and over the standard.
    int barCount() const;
    QList<double> withinStandard() const;
    QList<double> overStandard() const;
};

} // namespace zorv

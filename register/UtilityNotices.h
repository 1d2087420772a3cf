#pragma once

#include <QList>
#include <QString>

namespace zorv {
class Connection;
}

namespace zorv::fees {

// What a room's door notice says of one bill, in the amounts the bill list shows.
struct Notice {
    QString building;
    QString room;
    QString date;
    double waterBase = 0;
    double waterNow = 0;
    double waterUse = 0;
    double powerBase = 0;
    double powerNow = 0;
    double powerUse = 0;
    qint64 residents = 0;
    double waterStandard = 0; // per person
    double powerStandard = 0;
    double waterExcess = 0;
    double powerExcess = 0;
    double waterPrice = 0;
    double powerPrice = 0;
    double waterFee = 0;
    double powerFee = 0;
    double waterExcessFee = 0;
    double powerExcessFee = 0;
    double total = 0;
};

inline const QString NoticeBuildingText = QStringLiteral("请输入要打印通知单的栋号！");
// %1: the building, %2: the reading date.
inline const QString NoBillsText = QStringLiteral("%1栋在%2没有水电费结算记录，无法打印通知单！");

// The notices of every room of the building billed on the reading date (date text), in
// room order. Reads only; refused when the building is empty or has no bill that day.
QList<Notice> notices(Connection& db, const QString& building, const QString& date);

} // namespace zorv::fees

#include "register/UsageTotals.h"

#include "data/Recordset.h"
#include "register/Refusal.h"

#include <QHash>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace zorv::fees {

namespace {

// The room's bills and excess rows of one utility, in one statement: the room's rows of
// both tables, each judged here by its date's positions (year 1-4, month 6-7, day 9-10),
// which holds for typed texts that are no well-formed date too. A room's rows are few
// and reached by their index; the other rooms' history costs nothing.
Query roomRows(const QString& useColumn, const QString& excessColumn, const QString& building, const QString& room) {
    return Query::select(u"select U.表, U.抄表日期, U.量 from (select 0 AS 表, 栋号, 房间号码, 抄表日期, %1 AS 量 "
                         u"from FeeList UNION ALL select 1 AS 表, 栋号, 房间号码, 抄表日期, %2 AS 量 "
                         u"from ExcessList) U"_s.arg(useColumn, excessColumn))
        .where(u"U.栋号"_s, building)
        .where(u"U.房间号码"_s, room);
}

} // namespace

bool inRange(const DateText::Parts& start, const DateText::Parts& end, const DateText::Parts& date) {
    const auto key = [](const DateText::Parts& p) { return std::tie(p.year, p.month, p.day); };
    return key(start) <= key(date) && key(date) <= key(end);
}

Usage usage(Connection& db, const QString& building, const QString& room, const QString& start, const QString& end,
            Utility utility) {
    const bool water = utility == Utility::Water;
    Recordset rows(db, roomRows(water ? u"用水总吨数"_s : u"用电总度数"_s, water ? u"水超额吨数"_s : u"电超额度数"_s,
                                building, room));
    const DateText::Parts first = DateText::parts(start);
    const DateText::Parts last = DateText::parts(end);
    bool anyBill = false;
    Usage usage;
    QHash<QString, double> excessOn; // a bill's excess, by its date text (unique per room)
    for (; !rows.eof(); rows.moveNext()) {
        const bool bill = rows.value(0).toInteger() == 0;
        anyBill = anyBill || bill;
        const QString date = rows.value(1).toText();
        if (!inRange(first, last, DateText::parts(date)))
            continue;
        const double amount = rows.value(2).toDouble();
        if (bill) {
            usage.total += amount;
            usage.readings.append({date, amount, 0});
        } else {
            usage.excess += amount;
            excessOn.insert(date, amount);
        }
    }
    if (!anyBill)
        throw Refusal{u"您要统计的房间还没有用水记录，或者此房间没有被初始化！"_s};
    for (UseOn& reading : usage.readings)
        reading.excess = excessOn.value(reading.date);
    std::ranges::sort(usage.readings, [](const UseOn& a, const UseOn& b) {
        const DateText::Parts x = DateText::parts(a.date);
        const DateText::Parts y = DateText::parts(b.date);
        return std::tie(x.year, x.month, x.day, a.date) < std::tie(y.year, y.month, y.day, b.date);
    });
    return usage;
}

} // namespace zorv::fees

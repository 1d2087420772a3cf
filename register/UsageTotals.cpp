#include "register/UsageTotals.h"

#include "data/Recordset.h"
#include "register/Refusal.h"

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace zorv::fees {

namespace {

// A date text of the stored shape (dddd-dd-dd). For such texts, and the two range ends
// are always of it, text order is the order of (year, month, day) as whole numbers:
// the database can range over its index. Other texts are judged by their positions.
QString wellFormed(const QString& column) {
    QStringList parts = {u"LENGTH(%1)=10"_s.arg(column), u"SUBSTR(%1,5,1)='-'"_s.arg(column),
                         u"SUBSTR(%1,8,1)='-'"_s.arg(column)};
    for (int position : {1, 2, 3, 4, 6, 7, 9, 10})
        parts.append(u"SUBSTR(%1,%2,1) BETWEEN '0' AND '9'"_s.arg(column).arg(position));
    return u"("_s + parts.join(u" AND "_s) + u")"_s;
}

QString malformed(const QString& column) {
    return u"(%1 IS NULL OR NOT %2)"_s.arg(column, wellFormed(column));
}

Query ofRoom(Query query, const QString& prefix, const QString& building, const QString& room) {
    return query.where(prefix + u"栋号"_s, building).where(prefix + u"房间号码"_s, room);
}

Query inTextRange(Query query, const QString& column, const QString& start, const QString& end) {
    return query.whereExpr(u"%1>=?"_s.arg(column), {start})
        .whereExpr(u"%1<=?"_s.arg(column), {end})
        .whereExpr(wellFormed(column));
}

struct Range {
    DateText::Parts start;
    DateText::Parts end;
    bool contains(const Value& date) const { return inRange(start, end, DateText::parts(date.toText())); }
};

// The sum of a column over the room's rows in the range: summed by the database over
// the indexed range, plus the rows whose date text only its positions can judge.
double sumInRange(Connection& db, const QString& table, const QString& column, const QString& building,
                  const QString& room, const QString& start, const QString& end, const Range& range) {
    const Recordset sum(db, inTextRange(ofRoom(Query::select(u"select SUM(%1) as total from %2"_s.arg(column, table)),
                                               {}, building, room),
                                        u"抄表日期"_s, start, end));
    double total = sum.isEmpty() ? 0.0 : sum.collect(u"total"_s).toDouble();
    Recordset odd(db, ofRoom(Query::select(u"select 抄表日期, %1 from %2"_s.arg(column, table)), {}, building, room)
                          .whereExpr(malformed(u"抄表日期"_s)));
    for (; !odd.eof(); odd.moveNext())
        if (range.contains(odd.value(0)))
            total += odd.value(1).toDouble();
    return total;
}

QList<UseOn> readingsInRange(Connection& db, const QString& useColumn, const QString& excessColumn,
                             const QString& building, const QString& room, const QString& start, const QString& end,
                             const Range& range) {
    const QString head =
        u"select F.抄表日期, F.%1, E.%2 from FeeList F left join ExcessList E on "
        u"E.栋号=F.栋号 AND E.房间号码=F.房间号码 AND E.抄表日期=F.抄表日期"_s.arg(useColumn, excessColumn);
    QList<UseOn> readings;
    const auto take = [&](Recordset& rows, bool judge) {
        for (; !rows.eof(); rows.moveNext())
            if (!judge || range.contains(rows.value(0)))
                readings.append({rows.value(0).toText(), rows.value(1).toDouble(), rows.value(2).toDouble()});
    };
    Recordset regular(db,
                      inTextRange(ofRoom(Query::select(head), u"F."_s, building, room), u"F.抄表日期"_s, start, end));
    take(regular, false);
    Recordset odd(db, ofRoom(Query::select(head), u"F."_s, building, room).whereExpr(malformed(u"F.抄表日期"_s)));
    take(odd, true);
    std::ranges::sort(readings, [](const UseOn& a, const UseOn& b) {
        const DateText::Parts x = DateText::parts(a.date);
        const DateText::Parts y = DateText::parts(b.date);
        return std::tie(x.year, x.month, x.day, a.date) < std::tie(y.year, y.month, y.day, b.date);
    });
    return readings;
}

} // namespace

bool inRange(const DateText::Parts& start, const DateText::Parts& end, const DateText::Parts& date) {
    const auto key = [](const DateText::Parts& p) { return std::tie(p.year, p.month, p.day); };
    return key(start) <= key(date) && key(date) <= key(end);
}

Usage usage(Connection& db, const QString& building, const QString& room, const QString& start, const QString& end,
            Utility utility) {
    const Recordset any(db, ofRoom(Query::table(u"FeeList"_s), {}, building, room));
    if (any.isEmpty())
        throw Refusal{u"您要统计的房间还没有用水记录，或者此房间没有被初始化！"_s};
    const bool water = utility == Utility::Water;
    const QString useColumn = water ? u"用水总吨数"_s : u"用电总度数"_s;
    const QString excessColumn = water ? u"水超额吨数"_s : u"电超额度数"_s;
    const Range range{DateText::parts(start), DateText::parts(end)};
    Usage usage;
    usage.total = sumInRange(db, u"FeeList"_s, useColumn, building, room, start, end, range);
    usage.excess = sumInRange(db, u"ExcessList"_s, excessColumn, building, room, start, end, range);
    usage.readings = readingsInRange(db, useColumn, excessColumn, building, room, start, end, range);
    return usage;
}

} // namespace zorv::fees

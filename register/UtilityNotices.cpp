/*
 * Builds the door notices for one building and reading date from a single query. That query joins
 * FeeList bills to NumRoom for residents and to ExcessList for the excess of the same date. It
 * yields one Notice per bill in room order, with per-person standards and prices from the fee
 * standard row.
 */
#include "register/UtilityNotices.h"

#include "data/Recordset.h"
#include "register/FeeStd.h"
#include "register/Refusal.h"

using namespace Qt::StringLiterals;

namespace zorv::fees {

QList<Notice> notices(Connection& db, const QString& building, const QString& date) {
    // An empty building is refused before any query runs.
    if (building.isEmpty())
        throw Refusal{NoticeBuildingText};
    const std::optional<Row> standards = readStandards(db);
    // Without a standards row, every standard and price on the notices is 0.
    const auto standard = [&](const QString& column) {
        return standards ? standards->value(column).toDouble() : 0.0;
    };
    // Left joins keep a bill that has no NumRoom or ExcessList row, so each bill still yields a
    // notice.
    Recordset bills(db, Query::select(u"select F.房间号码, F.水表底数, F.水表现数, F.用水总吨数, F.电表底数, F.电表现数, "
                                      u"F.用电总度数, F.水费, F.电费, F.费用合计, N.入住人数, E.水超额吨数, "
                                      u"E.电超额度数, E.超额水费, E.超额电费 from FeeList F "
                                      u"left join NumRoom N on N.栋号 = F.栋号 AND N.房间号码 = F.房间号码 "
                                      u"left join ExcessList E on E.栋号 = F.栋号 AND E.房间号码 = F.房间号码 "
                                      u"AND E.抄表日期 = F.抄表日期"_s)
                            .where(u"F.栋号"_s, building)
                            .where(u"F.抄表日期"_s, date)
                            .orderBy(u"F.房间号码"_s));
    if (bills.isEmpty())
        throw Refusal{NoBillsText.arg(building, date)};
    QList<Notice> out;
    for (; !bills.eof(); bills.moveNext()) {
        // Columns are read by position in the select list: 0 room, 1–3 water, 4–6 power, 7–9 fees,
        // 10 residents, 11–14 excess. Reordering the select changes what each field gets.
        const auto number = [&](int column) { return bills.value(column).toDouble(); };
        // Designated initializers must follow Notice's member order, which is why the column
        // numbers here jump around.
        out.append({.building = building,
                    .room = bills.value(0).toText(),
                    .date = date,
                    .waterBase = number(1),
                    .waterNow = number(2),
                    .waterUse = number(3),
                    .powerBase = number(4),
                    .powerNow = number(5),
                    .powerUse = number(6),
                    .residents = bills.value(10).toInteger(),
                    .waterStandard = standard(u"用水标准"_s),
                    .powerStandard = standard(u"用电标准"_s),
                    .waterExcess = number(11),
                    .powerExcess = number(12),
                    .waterPrice = standard(u"水费"_s),
                    .powerPrice = standard(u"电费"_s),
                    .waterFee = number(7),
                    .powerFee = number(8),
                    .waterExcessFee = number(13),
                    .powerExcessFee = number(14),
                    .total = number(9)});
    }
    return out;
}

} // namespace zorv::fees

/*
 * Bills a room's water and power use from new meter readings. `bill()` first reads the room's
 * meter bases from SetRoom and refuses readings that are not above them. It also refuses a second
 * bill for the same date, then reads prices and standards through `rates()`, so every refusal
 * comes before the first write. It then appends a FeeList row and moves SetRoom's bases to the
 * readings. When either use passes the room's standard, it appends an ExcessList row for the
 * excess and its charge.
 */
#include "register/Billing.h"

#include "data/Recordset.h"
#include "register/FeeStd.h"
#include "register/Refusal.h"
#include "register/Rooms.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace zorv::fees {

namespace {

// The four numbers of the standards row that one bill needs, read once per bill.
struct Rates {
    double waterPrice;
    double powerPrice;
    double waterStandard;
    double powerStandard;
};

// The prices and standards of the standards row; refused while any of them was never set.
Rates rates(Connection& db) {
    const std::optional<Row> standards = readStandards(db);
    if (!standards)
        throw Refusal{u"对不起，您还没有设置费用标准，请到“设置标准”中进行设置！"_s};
    const QStringList columns = {u"水费"_s, u"电费"_s, u"用水标准"_s, u"用电标准"_s};
    QStringList missing;
    for (const QString& column : columns) {
        const Value value = standards->value(column);
        // A null value, or text of only spaces, counts as never set; a stored number, 0 included,
        // counts as set.
        if (value.isNull() || (value.isText() && value.toText().trimmed().isEmpty()))
            missing.append(column);
    }
    // Every unset column is named in one refusal, joined with 、; for example, both prices unset
    // give "水费、电费".
    if (!missing.isEmpty())
        throw Refusal{u"费用标准中的%1还没有设置，不能计算水电费，请先到“设置标准”中设置！"_s.arg(missing.join(u'、'))};
    return {standards->value(columns[0]).toDouble(), standards->value(columns[1]).toDouble(),
            standards->value(columns[2]).toDouble(), standards->value(columns[3]).toDouble()};
}

} // namespace

Bill bill(Connection& db, const Reading& reading) {
    Recordset meters(db, rooms::lookup(u"SetRoom"_s, reading.building, reading.room));
    if (meters.isEmpty())
        throw Refusal{u"您输入的房间号码还没有被初始化，请重新输入！"_s};
    Bill bill;
    bill.waterBase = meters.collect(u"水表底数"_s).toDouble();
    bill.powerBase = meters.collect(u"电表底数"_s).toDouble();
    // Equal readings are refused as well, so each use below is strictly positive: with a base of
    // 120, a reading of 120 is refused and 135 is taken.
    if (bill.waterBase >= reading.water)
        throw Refusal{u"您现在输入的水表数字小于或者等于上次的表底数，请您正确输入！"_s};
    if (bill.powerBase >= reading.power)
        throw Refusal{u"您现在输入的电表数字小于或者等于上次的表底数，请您正确输入！"_s};

    // The recordset stays open on the empty result so the new bill row can be added to it; bills
    // of the same room on other dates pass.
    Recordset bills(db, Query::table(u"FeeList"_s)
                            .where(u"栋号"_s, reading.building)
                            .where(u"房间号码"_s, reading.room)
                            .where(u"抄表日期"_s, reading.date));
    if (!bills.isEmpty())
        throw Refusal{u"今天已经对此房间计算过一次水电费，不可以重复计算！"_s};

    // Example: base 120, reading 135 and price 2.5 give a use of 15 and a water fee of 37.5.
    const double water = reading.water - bill.waterBase;
    const double power = reading.power - bill.powerBase;
    // Read after the duplicate check but still before any write, so an unset standard leaves
    // nothing written.
    const Rates rate = rates(db);
    bill.waterFee = water * rate.waterPrice;
    bill.powerFee = power * rate.powerPrice;
    bill.total = bill.powerFee + bill.waterFee;

    // The building, room and date shared by the FeeList row and the ExcessList row.
    const Row room{{u"栋号"_s, reading.building}, {u"房间号码"_s, reading.room}, {u"抄表日期"_s, reading.date}};
    bills.addNew();
    bills.put(room);
    bills.put({{u"水表底数"_s, bill.waterBase},
               {u"水表现数"_s, reading.water},
               {u"水费"_s, bill.waterFee},
               {u"电表底数"_s, bill.powerBase},
               {u"电表现数"_s, reading.power},
               {u"电费"_s, bill.powerFee},
               {u"费用合计"_s, bill.total},
               {u"用水总吨数"_s, water},
               {u"用电总度数"_s, power}});
    bills.update();

    // The bases move only after the bill is stored; the next bill measures its use from these
    // readings.
    meters.put({{u"水表底数"_s, reading.water}, {u"电表底数"_s, reading.power}});
    meters.update();

    // Use equal to its standard is no excess; the standard is the whole room's.
    if (water > rate.waterStandard || power > rate.powerStandard) {
        // Each kind is measured alone: with a standard of 10 and a use of 15, the water excess is
        // 5 and its charge 5 × 2.5 = 12.5, while a power use within its standard gives 0.
        const double waterExcess = water > rate.waterStandard ? water - rate.waterStandard : 0.0;
        const double powerExcess = power > rate.powerStandard ? power - rate.powerStandard : 0.0;
        const double waterCharge = waterExcess * rate.waterPrice;
        const double powerCharge = powerExcess * rate.powerPrice;
        Recordset excess(db, Query::table(u"ExcessList"_s)
                                 .where(u"栋号"_s, reading.building)
                                 .where(u"房间号码"_s, reading.room)
                                 .where(u"抄表日期"_s, reading.date));
        excess.addNew();
        excess.put(room);
        excess.put({{u"水超额吨数"_s, waterExcess},
                    {u"超额水费"_s, waterCharge},
                    {u"电超额度数"_s, powerExcess},
                    {u"超额电费"_s, powerCharge},
                    {u"费用合计"_s, waterCharge + powerCharge}});
        excess.update();
    }
    return bill;
}

} // namespace zorv::fees

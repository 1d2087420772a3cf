/*
 * Lists breaches of the register's rules as lines of text. Each SQL statement in Breaches yields
 * one message per breaching row, and the statements are read in array order. A final pass over
 * residents joined to their rooms then checks bed numbers in code, using the same `bedNumber` rule
 * that check-in applies.
 */
#include "register/RegisterCheck.h"

#include "data/Recordset.h"
#include "register/Beds.h"

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// Each statement names one breach per row, in plain SQL both engines speak.
constexpr const char16_t* Breaches[] = {
    u"SELECT 'room ' || 栋号 || '/' || 房间号码 || ': 入住人数 is ' || coalesce(CAST(入住人数 AS TEXT), 'NULL') || "
    u"' but ' || (SELECT count(*) FROM StudentInfo S WHERE S.栋号 = N.栋号 AND S.房间号码 = N.房间号码) || "
    u"' residents live there' FROM NumRoom N WHERE 入住人数 IS DISTINCT FROM (SELECT count(*) FROM StudentInfo S "
    u"WHERE S.栋号 = N.栋号 AND S.房间号码 = N.房间号码) ORDER BY 栋号, 房间号码",
    u"SELECT 'room ' || 栋号 || '/' || 房间号码 || ': 入住人数 ' || coalesce(CAST(入住人数 AS TEXT), 'NULL') || "
    u"' + 空缺人数 ' || coalesce(CAST(空缺人数 AS TEXT), 'NULL') || ' is not 可住人数 ' || "
    u"coalesce(CAST(可住人数 AS TEXT), 'NULL') FROM NumRoom WHERE 入住人数 + 空缺人数 IS DISTINCT FROM 可住人数 "
    u"ORDER BY 栋号, 房间号码",
    u"SELECT 'resident ' || 学号 || ' lives in room ' || 栋号 || '/' || 房间号码 || ', which does not exist' "
    u"FROM StudentInfo S WHERE NOT EXISTS (SELECT 1 FROM NumRoom N WHERE N.栋号 = S.栋号 AND "
    u"N.房间号码 = S.房间号码) ORDER BY 学号",
    u"SELECT 'bed ' || 栋号 || '/' || 房间号码 || '/' || 床位号码 || ' is taken by ' || count(*) || "
    u"' residents: ' || string_agg(学号, ', ' ORDER BY 学号) FROM StudentInfo GROUP BY 栋号, 房间号码, 床位号码 "
    u"HAVING count(*) > 1 ORDER BY 栋号, 房间号码, 床位号码",
    u"SELECT 'resident ' || S.学号 || ' (' || trim(S.性别) || ') lives in room ' || S.栋号 || '/' || S.房间号码 || "
    u"', a room for ' || trim(N.入住性别) FROM StudentInfo S JOIN NumRoom N ON N.栋号 = S.栋号 AND "
    u"N.房间号码 = S.房间号码 WHERE trim(S.性别) IN ('男', '女') AND trim(N.入住性别) IN ('男', '女') AND "
    u"trim(S.性别) <> trim(N.入住性别) ORDER BY S.学号",
    u"SELECT 'room ' || 栋号 || '/' || 房间号码 || ' has no ' || t || ' row' FROM "
    u"(SELECT 栋号, 房间号码 FROM NumRoom UNION SELECT 栋号, 房间号码 FROM SetRoom UNION "
    u"SELECT 栋号, 房间号码 FROM RoomClear) R, (SELECT 'NumRoom' AS t UNION ALL SELECT 'SetRoom' "
    u"UNION ALL SELECT 'RoomClear') T WHERE (t = 'NumRoom' AND NOT EXISTS (SELECT 1 FROM NumRoom X WHERE "
    u"X.栋号 = R.栋号 AND X.房间号码 = R.房间号码)) OR (t = 'SetRoom' AND NOT EXISTS (SELECT 1 FROM SetRoom X "
    u"WHERE X.栋号 = R.栋号 AND X.房间号码 = R.房间号码)) OR (t = 'RoomClear' AND NOT EXISTS (SELECT 1 FROM "
    u"RoomClear X WHERE X.栋号 = R.栋号 AND X.房间号码 = R.房间号码)) ORDER BY 栋号, 房间号码, t",
    // A checked-out student keeps their settlements; only one never seen is a breach.
    u"SELECT 'rent settlement of ' || 学号 || ' for ' || 学年 || ': the student was never a resident' "
    u"FROM RentList R WHERE NOT EXISTS (SELECT 1 FROM StudentInfo S WHERE S.学号 = R.学号) AND NOT EXISTS "
    u"(SELECT 1 FROM StudentQian Q WHERE Q.学号 = R.学号) ORDER BY 学号, 学年",
};

} // namespace

// Each statement's first column holds its message. IS DISTINCT FROM makes a NULL count a breach
// instead of passing unseen. The sex check compares only when both sides are 男 or 女. The room-rows
// statement gathers every room named in NumRoom, SetRoom or RoomClear and gives one line per table
// that lacks it.
QStringList registerBreaches(Connection& db) {
    QStringList out;
    for (const char16_t* sql : Breaches)
        for (Recordset breaches(db, Query::select(QString::fromUtf16(sql))); !breaches.eof(); breaches.moveNext())
            out.append(breaches.collect(breaches.columns().first()).toText());
    // Whether a bed's name is a number is the check-in's own rule, so it is applied here.
    Recordset beds(db, Query::select(u"SELECT S.学号, S.栋号, S.房间号码, S.床位号码, N.可住人数 FROM StudentInfo S "
                                     u"JOIN NumRoom N ON N.栋号 = S.栋号 AND N.房间号码 = S.房间号码 ORDER BY S.学号"_s));
    // The join drops residents of rooms with no NumRoom row; the third statement already reports
    // those.
    for (; !beds.eof(); beds.moveNext()) {
        const QString bed = beds.collect(u"床位号码"_s).toText();
        const std::optional<qint64> number = residence::bedNumber(bed);
        const qint64 capacity = beds.collect(u"可住人数"_s).toInteger();
        // Example with a capacity of 4: beds "5" and "0" are reported, "3" passes, and "A" is
        // skipped because it is not a whole number.
        if (number && (*number < 1 || *number > capacity))
            out.append(u"resident %1 has bed %2 in room %3/%4, which has beds 1 to %5"_s.arg(
                beds.collect(u"学号"_s).toText(), bed, beds.collect(u"栋号"_s).toText(),
                beds.collect(u"房间号码"_s).toText(), QString::number(capacity)));
    }
    return out;
}

} // namespace zorv

/*
 * Settles yearly rent in RentList and builds the queries that list settlements and unsettled
 * residents. Academic years run from September to August and are written as "first-second".
 * `settle()` checks the number and name against StudentInfo and the year against existing
 * settlements, then appends one row. `settlementOn`, `receiptNumber` and the queries read what it
 * stored.
 */
#include "register/Rent.h"

#include "data/DateText.h"
#include "data/RentTable.h"
#include "data/Recordset.h"
#include "register/Refusal.h"

using namespace Qt::StringLiterals;

namespace zorv::rent {

QString academicYear(const QDate& date) {
    // Example: 2025-08-31 gives "2024-2025", and 2025-09-01 gives "2025-2026".
    const int first = date.month() >= 9 ? date.year() : date.year() - 1;
    return u"%1-%2"_s.arg(first).arg(first + 1);
}

bool isAcademicYear(const QString& text) {
    if (text.size() != 9 || text.at(4) != u'-')
        return false;
    bool firstOk = false;
    bool secondOk = false;
    const int first = text.left(4).toInt(&firstOk);
    const int second = text.mid(5).toInt(&secondOk);
    // A first part below 1000, such as "0999", is refused, and so is "2025-2027", whose years are
    // not consecutive.
    return firstOk && secondOk && first >= 1000 && second == first + 1;
}

Settlement settle(Connection& db, const QString& studentNo, const QString& name, const QDate& date,
                  const QString& clerk) {
    if (studentNo.isEmpty())
        throw Refusal{NoStudentText};
    Recordset resident(db, Query::select(u"select 姓名, 住宿费用 from StudentInfo"_s).where(u"学号"_s, studentNo));
    // The stored name must equal the typed one exactly; a mismatch is refused just like an unknown
    // number.
    if (resident.isEmpty() || resident.collect(u"姓名"_s).toText() != name)
        throw Refusal{UnknownStudentText};
    // The rent is the resident's 住宿费用 at the moment of settling.
    const Settlement made{studentNo,
                          name,
                          DateText::fromDate(date),
                          academicYear(date),
                          resident.collect(u"住宿费用"_s).toDouble(),
                          clerk};
    resident.close();

    // One settlement per student and year: a second is refused as a Warning. Otherwise the empty
    // recordset takes the new row.
    Recordset settled(db, Query::table(rentlist::Table).where(u"学号"_s, studentNo).where(u"学年"_s, made.year));
    if (!settled.isEmpty())
        throw Refusal{SettledText.arg(made.year), RefusalKind::Warning};
    settled.addNew();
    settled.putCollect(u"学号"_s, made.studentNo);
    settled.putCollect(u"姓名"_s, made.name);
    settled.putCollect(u"日期"_s, made.date);
    settled.putCollect(u"学年"_s, made.year);
    settled.putCollect(u"房租"_s, made.rent);
    settled.putCollect(u"经办人"_s, made.clerk);
    settled.update();
    return made;
}

std::optional<Settlement> settlementOn(Connection& db, const QString& studentNo, const QString& date) {
    // Matched on the exact date text; when several settlements share that date, the current row's
    // values are returned.
    Recordset found(db, Query::table(rentlist::Table).where(u"学号"_s, studentNo).where(u"日期"_s, date));
    if (found.isEmpty())
        return std::nullopt;
    return Settlement{found.collect(u"学号"_s).toText(), found.collect(u"姓名"_s).toText(),
                      found.collect(u"日期"_s).toText(), found.collect(u"学年"_s).toText(),
                      found.collect(u"房租"_s).toDouble(),   found.collect(u"经办人"_s).toText()};
}

QString receiptNumber(const Settlement& settlement) {
    // Example: year "2025-2026" and student "2004001" give "2025-2004001".
    return settlement.year.left(4) + u'-' + settlement.studentNo;
}

Query settlementsOf(const QString& studentNo) {
    return Query::select(u"select 学号, 姓名, 日期, 房租, 学年, 经办人 from RentList"_s)
        .where(u"学号"_s, studentNo)
        .orderBy(u"日期 desc, 学年 desc"_s);
}

Query outstanding(const QString& year, const QString& building) {
    // The year is bound as a parameter. A resident settled only for other years still appears.
    return Query::select(u"select S.学号, S.姓名, S.栋号, S.房间号码, S.床位号码, S.住宿费用 from StudentInfo S"_s)
        .whereExpr(u"NOT EXISTS (select 1 from RentList R where R.学号 = S.学号 AND R.学年 = ?)"_s, {year})
        .whereFilled(u"S.栋号"_s, building)
        .orderBy(u"S.栋号, S.房间号码, S.床位号码, S.学号"_s);
}

} // namespace zorv::rent

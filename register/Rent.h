#pragma once

#include "data/Query.h"

#include <QDate>
#include <QString>

#include <optional>

namespace zorv {
class Connection;
}

namespace zorv::rent {

inline const QString NoStudentText = QStringLiteral("请输入学生的学号！");
inline const QString UnknownStudentText =
    QStringLiteral("您输入的学生不存在或者学号与姓名不匹配，请核实后再操作！");
// %1: the academic year.
inline const QString SettledText = QStringLiteral("该学生%1学年的房租已经结算过了！");

// The academic year holding the date, "2025-2026": a year runs from 1 September to
// 31 August.
QString academicYear(const QDate& date);

// True for a year written as academicYear() writes it: "2025-2026".
bool isAcademicYear(const QString& text);

// One settlement as stored.
struct Settlement {
    QString studentNo;
    QString name;
    QString date; // date text
    QString year;
    double rent = 0;
    QString clerk; // the account that settled; empty while there are none
};

// Settles the resident's rent (their 住宿费用) for the academic year of the date, run
// inside an action: refused before anything is written when the number and name name
// no current resident, or the year is settled already.
Settlement settle(Connection& db, const QString& studentNo, const QString& name, const QDate& date,
                  const QString& clerk);

// The settlement of the student made on the date (date text); none when there is none.
std::optional<Settlement> settlementOn(Connection& db, const QString& studentNo, const QString& date);
// The number printed on the settlement's receipt: the year's first year and the student,
// unique as the settlement is ("2025-2004001").
QString receiptNumber(const Settlement& settlement);

// A student's settlements, newest first: 学号, 姓名, 日期, 房租 (the list's columns), then
// 学年 and 经办人.
Query settlementsOf(const QString& studentNo);

// The current residents without a settlement for the year, in room and bed order:
// 学号, 姓名, 栋号, 房间号码, 床位号码, 住宿费用; only the building's when one is given.
Query outstanding(const QString& year, const QString& building);

} // namespace zorv::rent

#pragma once

#include "data/Row.h"
#include "register/ColumnRule.h"

namespace zorv {

class Connection;

// What a check-in row must hold, column by column in the check-in form's order, whoever
// checks students in (the form, a roster).
inline constexpr ColumnRule CheckInRules[] = {
    {.column = u"学号", .required = u"请输入要入住学生的学号！"},
    {.column = u"姓名", .required = u"请输入要入住学生的姓名！"},
    {.column = u"性别", .required = u"请输入要入住学生的性别！"},
    {.column = u"年制", .required = u"请输入要入住学生的年制！"},
    {.column = u"年度", .required = u"请输入要入住学生的年度！"},
    {.column = u"班级", .required = u"请输入要入住学生的班级！"},
    {.column = u"所属学院", .required = u"请输入要入住学生的院系！"},
    {.column = u"联系电话", .required = u"请输入要入住学生的联系电话！"},
    {.column = u"入住日期", .type = ColumnType::Date, .required = u"请输入要入住学生的入住日期！"},
    {.column = u"栋号", .required = u"请输入要入住学生的栋号！"},
    {.column = u"房间号码", .required = u"请输入要入住学生的房间号码！"},
    {.column = u"床位号码", .required = u"请输入要入住学生的床位号！"},
    {.column = u"住宿费用",
     .type = ColumnType::Number,
     .rule = {[](double v) { return v > 0 && v < 999998; }, u"请在住宿费用中输入一个大于0小于999998之间的整数！"}},
};

// The rules and writes of a check-in, for the check-in form and whatever else checks
// students in. Run inside an action: a refusal throws Refusal before anything is
// written; otherwise the student becomes the resident of the bed, the room counts one
// more resident and, when it was empty, is flagged as occupied.
void checkIn(Connection& db, const Row& resident);

} // namespace zorv

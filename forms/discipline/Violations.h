#pragma once

#include "register/Violations.h"
#include "ui/ResultList.h"

// What violation registration and processing share besides the register's violation
// record: the list and the processed-flag items.
namespace zorv::violations {

// In code-page order, as the sorted box lists them.
inline constexpr const char16_t* Processed[] = {u"否", u"是"};

// The table names room and bed 房间号 and 床位号; the list heads them 房间号码 and 床位号码.
inline constexpr ListColumn Columns[] = {{u"学号", u"    学号"},
                                         {u"姓名"},
                                         {u"日期"},
                                         {u"学院"},
                                         {u"班级"},
                                         {u"栋号"},
                                         {u"房间号", u"房间号码"},
                                         {u"床位号", u"床位号码"},
                                         {u"违纪原因", nullptr, 150},
                                         {u"是否处理"},
                                         {u"处理结果"}};
inline constexpr int ColumnWidth = 75;
inline constexpr int LongTextBytes = 200;

} // namespace zorv::violations

#pragma once

#include "data/Connection.h"

#include <QString>

// Rows the residence suites start from, written straight into the tables.
namespace formtest {

// A resident as check-in stores them: year 2004, college 信息学院, checked in 2004-09-01, fee 880.
inline void addResident(zorv::Connection& db, const QString& studentNo, const QString& name, const QString& building,
                        const QString& room, const QString& bed) {
    using namespace Qt::StringLiterals;
    db.insert(u"StudentInfo"_s,
              {u"学号"_s, u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s, u"联系电话"_s,
               u"入住日期"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s},
              {studentNo, name, u"男"_s, u"4"_s, u"2004"_s, u"计0401"_s, u"信息学院"_s, u"5186688"_s, u"2004-09-01"_s,
               building, room, bed, 880.0});
}

} // namespace formtest

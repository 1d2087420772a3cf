/*
 * Registers a violation only when a StudentInfo row has its student number, then stores it through
 * appendRecord, refused on a second one that day.
 */
#include "register/Violations.h"

#include "data/Recordset.h"

using namespace Qt::StringLiterals;

namespace zorv::violations {

void registerViolation(Connection& db, const Row& violation) {
    const Recordset resident(db, Query::table(u"StudentInfo"_s).where(u"学号"_s, violation.value(u"学号"_s)));
    if (resident.isEmpty())
        throw Refusal{u"您要登记的学生还没有入住，请正确输入！"_s};
    appendRecord(db, Kind, violation, Refusal{u"您要登记的学生今天已经登记过一次，请不要重复登记！"_s});
}

} // namespace zorv::violations

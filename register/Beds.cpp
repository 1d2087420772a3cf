#include "register/Beds.h"

#include "data/Recordset.h"
#include "register/Refusal.h"
#include "register/Rooms.h"

using namespace Qt::StringLiterals;

namespace zorv::residence {

void openRegisteredRoom(Recordset& counts, const QString& building, const QString& room) {
    counts.open(rooms::lookup(u"NumRoom"_s, building, room));
    if (counts.isEmpty())
        throw Refusal{u"您输入的房间号码不存在，请初始化后再输入！"_s};
}

void refuseTakenBed(Connection& db, const QString& building, const QString& room, const Value& bed) {
    const Recordset resident(
        db,
        Query::table(u"StudentInfo"_s).where(u"栋号"_s, building).where(u"房间号码"_s, room).where(u"床位号码"_s, bed));
    if (!resident.isEmpty())
        throw Refusal{u"您输入的床位号码已经被占用，请查询后再分配！"_s, RefusalKind::Warning};
}

void refuseFullRoom(const Recordset& counts) {
    if (counts.collect(u"入住人数"_s).toInteger() >= counts.collect(u"可住人数"_s).toInteger())
        throw Refusal{u"您选择的房间已经住满，请选择其他房间入住！"_s, RefusalKind::Warning};
}

void countResidents(Recordset& counts, int change) {
    const qint64 residents = counts.collect(u"入住人数"_s).toInteger();
    const qint64 vacancies = counts.collect(u"空缺人数"_s).toInteger();
    counts.put({{u"入住人数"_s, residents + change}, {u"空缺人数"_s, vacancies - change}});
    counts.update();
}

} // namespace zorv::residence

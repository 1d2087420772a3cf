/*
 * Checks a student in. Every refusal is thrown before the first write; then the room's counts, its
 * occupancy flag and the new StudentInfo row are stored.
 */
#include "forms/residence/CheckIn.h"

#include "data/Recordset.h"
#include "forms/rooms/Rooms.h"
#include "ui/common/Refusal.h"

using namespace Qt::StringLiterals;

namespace zorv {

void checkIn(Connection& db, const Row& resident) {
    const QString building = resident.text(u"栋号"_s);
    const QString room = resident.text(u"房间号码"_s);
    Recordset student(db, Query::table(u"StudentInfo"_s).where(u"学号"_s, resident.value(u"学号"_s)));
    if (!student.isEmpty())
        throw Refusal{u"您输入的学号已经存在，请不要重复输入"_s};
    Recordset counts(db, rooms::lookup(u"NumRoom"_s, building, room));
    if (counts.isEmpty())
        throw Refusal{u"您输入的房间号码不存在，请初始化后再输入！"_s};
    // The bed counts as taken when any StudentInfo row holds the same building, room and bed
    // number.
    const Recordset bed(db, Query::table(u"StudentInfo"_s)
                                .where(u"栋号"_s, building)
                                .where(u"房间号码"_s, room)
                                .where(u"床位号码"_s, resident.value(u"床位号码"_s)));
    if (!bed.isEmpty())
        throw Refusal{u"您输入的床位号码已经被占用，请查询后再分配！"_s, Box::Warn};
    const qint64 capacity = counts.collect(u"可住人数"_s).toInteger();
    const qint64 residents = counts.collect(u"入住人数"_s).toInteger();
    const qint64 vacancies = counts.collect(u"空缺人数"_s).toInteger();
    // Full also when the counts already say more residents than beds.
    if (residents >= capacity)
        throw Refusal{u"您选择的房间已经住满，请选择其他房间入住！"_s, Box::Warn};

    // Only the first resident sets RoomClear to 是; a room with no RoomClear row is checked in
    // without a flag.
    if (residents == 0) {
        Recordset flag(db, rooms::lookup(u"RoomClear"_s, building, room));
        if (!flag.isEmpty()) {
            flag.putCollect(u"是否入住"_s, u"是"_s);
            flag.update();
        }
    }
    // For example, capacity 4 with 3 residents and 1 vacancy becomes 4 residents and 0 vacancies;
    // at 4 residents the check above has already refused.
    counts.put({{u"入住人数"_s, residents + 1}, {u"空缺人数"_s, vacancies - 1}});
    counts.update();
    // The student recordset found no row for this number, so the new resident is added to it as a
    // fresh row.
    student.addNew();
    student.put(resident);
    student.update();
}

} // namespace zorv

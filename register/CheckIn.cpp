/*
 * Checks a new resident in. It refuses a student number already in StudentInfo, then applies the
 * residence rules one by one to the room's NumRoom row, all before any write. A room that had no
 * residents gets its RoomClear row flagged 是. The count then rises by one and the resident row is
 * stored.
 */
#include "register/CheckIn.h"

#include "data/Recordset.h"
#include "register/Beds.h"
#include "register/Refusal.h"
#include "register/Rooms.h"

using namespace Qt::StringLiterals;

namespace zorv {

void checkIn(Connection& db, const Row& resident) {
    const QString building = resident.text(u"栋号"_s);
    const QString room = resident.text(u"房间号码"_s);
    Recordset student(db, Query::table(u"StudentInfo"_s).where(u"学号"_s, resident.value(u"学号"_s)));
    if (!student.isEmpty())
        throw Refusal{u"您输入的学号已经存在，请不要重复输入"_s};
    Recordset counts(db);
    residence::openRegisteredRoom(counts, building, room);
    residence::refuseTakenBed(db, building, room, resident.value(u"床位号码"_s));
    residence::refuseFullRoom(counts);
    residence::refuseOtherSex(counts, resident.text(u"性别"_s));
    residence::refuseBedOutsideRoom(counts, resident.value(u"床位号码"_s));

    // The count is read before `countResidents` raises it, so 0 means this student is the room's
    // first; a room without a RoomClear row is skipped.
    if (counts.collect(u"入住人数"_s).toInteger() == 0) {
        Recordset flag(db, rooms::lookup(u"RoomClear"_s, building, room));
        if (!flag.isEmpty()) {
            flag.putCollect(u"是否入住"_s, u"是"_s);
            flag.update();
        }
    }
    residence::countResidents(counts, +1);
    student.addNew();
    student.put(resident);
    student.update();
}

} // namespace zorv

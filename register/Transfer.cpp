/*
 * Carries out a student's move to another bed. It checks that the student number exists and that
 * the name matches, then opens the target room. It refuses a second move on the same day, and a
 * bed that is taken, in a full room, in a room of the other sex, or outside the room. Only then
 * does it write: the target count, the ExchangeRoom history, the StudentInfo row, and lastly the
 * former room's count.
 */
#include "register/Transfer.h"

#include "data/Recordset.h"
#include "register/Beds.h"
#include "register/Refusal.h"
#include "register/Rooms.h"

using namespace Qt::StringLiterals;

namespace zorv {

void transfer(Connection& db, const Row& move) {
    const QString building = move.text(u"现栋号"_s);
    const QString room = move.text(u"现房间号"_s);
    const Value bed = move.value(u"现床位号"_s);
    Recordset student(db, Query::table(u"StudentInfo"_s).where(u"学号"_s, move.value(u"学号"_s)));
    if (student.isEmpty())
        throw Refusal{u"您输入的学号不存在，请重新输入！"_s};
    if (student.collect(u"姓名"_s).toText() != move.text(u"姓名"_s))
        throw Refusal{u"您输入的学号和姓名不匹配，请查证后再重新输入！"_s};
    Recordset target(db);
    residence::openRegisteredRoom(target, building, room);
    Recordset history(db, Query::table(u"ExchangeRoom"_s)
                              .where(u"学号"_s, move.value(u"学号"_s))
                              .where(u"调换日期"_s, move.value(u"调换日期"_s)));
    // A repeated move is refused with the warning kind, not as an error.
    if (!history.isEmpty())
        throw Refusal{u"您要调换的学生今天已经调换过一次，不可以重复操作！"_s, RefusalKind::Warning};
    residence::refuseTakenBed(db, building, room, bed);
    residence::refuseFullRoom(target);
    residence::refuseOtherSex(target, student.collect(u"性别"_s).toText());
    residence::refuseBedOutsideRoom(target, bed);

    // Counting runs only after every refusal above, so a refused move writes nothing.
    residence::countResidents(target, +1);
    // Taken before StudentInfo is overwritten, so the history row keeps the former building, room
    // and bed.
    const Row former = student.row();
    history.addNew();
    // The move's own fields go in first; the student's details and former place are added on top.
    history.put(move);
    history.put({{u"性别"_s, former.value(u"性别"_s)},
                 {u"年制"_s, former.value(u"年制"_s)},
                 {u"年度"_s, former.value(u"年度"_s)},
                 {u"班级"_s, former.value(u"班级"_s)},
                 {u"所属学院"_s, former.value(u"所属学院"_s)},
                 {u"原栋号"_s, former.value(u"栋号"_s)},
                 {u"原房间号"_s, former.value(u"房间号码"_s)},
                 {u"原床位号"_s, former.value(u"床位号码"_s)}});
    history.update();
    student.put({{u"栋号"_s, building},
                 {u"房间号码"_s, room},
                 {u"床位号码"_s, bed},
                 {u"入住日期"_s, move.value(u"调换日期"_s)}});
    student.update();
    // Opened only now, so a move within one room counts on what the target write left.
    Recordset left(db, rooms::lookup(u"NumRoom"_s, former.text(u"栋号"_s), former.text(u"房间号码"_s)));
    // A former room without a NumRoom row is passed over rather than refused.
    if (!left.isEmpty())
        residence::countResidents(left, -1);
}

} // namespace zorv

/*
 * Holds the room and bed checks of a check-in. openRegisteredRoom loads the room's counts row from
 * NumRoom and must run first, because the other checks read 入住人数, 可住人数 and 入住性别 from it. Each
 * refuse function throws a Refusal, most of them as a warning. countResidents moves the resident
 * and vacancy counts by the same amount in opposite directions and writes them back.
 */
#include "register/Beds.h"

#include "data/Recordset.h"
#include "register/Refusal.h"
#include "register/Rooms.h"

#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace zorv::residence {

void openRegisteredRoom(Recordset& counts, const QString& building, const QString& room) {
    // No counts row means the building and room were never set up; the check refuses there.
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
    // With 4 residents and room for 4, the room is refused as full.
    if (counts.collect(u"入住人数"_s).toInteger() >= counts.collect(u"可住人数"_s).toInteger())
        throw Refusal{u"您选择的房间已经住满，请选择其他房间入住！"_s, RefusalKind::Warning};
}

namespace {

bool isSex(const QString& text) {
    return text == u"男"_s || text == u"女"_s;
}

} // namespace

void refuseOtherSex(const Recordset& counts, const QString& sex) {
    const QString student = sex.trimmed();
    const QString room = counts.collect(u"入住性别"_s).toText().trimmed();
    // Only when both texts are exactly 男 or 女 and they differ is the room refused. A blank room
    // sex lets anyone in.
    if (isSex(student) && isSex(room) && student != room)
        throw Refusal{u"该房间为%1生宿舍，不能安排%2生入住！"_s.arg(room, student), RefusalKind::Warning};
}

std::optional<qint64> bedNumber(const QString& bed) {
    // Accepts an optional sign and digits, with spaces allowed around them.
    static const QRegularExpression whole(u"^\\s*[+-]?[0-9]+\\s*$"_s);
    if (!whole.match(bed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = bed.trimmed().toLongLong(&ok);
    // Too many digits for a number is still a whole number, and no bed of any room.
    return ok ? number : std::numeric_limits<qint64>::max();
}

void refuseBedOutsideRoom(const Recordset& counts, const Value& bed) {
    const std::optional<qint64> number = bedNumber(bed.toText());
    const qint64 capacity = counts.collect(u"可住人数"_s).toInteger();
    // A bed text that is not a whole number passes this check. With room for 4, "0" and "5" are
    // refused, "3" passes, and "2a" is not judged here.
    if (number && (*number < 1 || *number > capacity))
        throw Refusal{u"床位号码应为1到%1之间的整数！"_s.arg(capacity)};
}

void countResidents(Recordset& counts, int change) {
    const qint64 residents = counts.collect(u"入住人数"_s).toInteger();
    const qint64 vacancies = counts.collect(u"空缺人数"_s).toInteger();
    // With a change of 1, 3 residents and 1 vacancy become 4 and 0; a change of -1 moves them
    // back.
    counts.put({{u"入住人数"_s, residents + change}, {u"空缺人数"_s, vacancies - change}});
    // The changed counts are written to the database by update().
    counts.update();
}

} // namespace zorv::residence

/*
 * Checks students out, finding the resident by 学号 and 姓名 together. `look()` only reads: it reports
 * what a check-out would remove and what to warn about. `checkOut()` deletes the resident and
 * their records, first copying the resident into StudentQian when asked, then lowers the room's
 * count. When that empties a room whose RoomClear flag is 是, the room's bills, excesses and public
 * repairs are deleted as well.
 */
#include "register/CheckOut.h"

#include "data/Connection.h"
#include "data/Recordset.h"
#include "register/Beds.h"
#include "register/Refusal.h"
#include "register/Rooms.h"

using namespace Qt::StringLiterals;

namespace zorv::checkout {

namespace {

// Used for tables that also store the name; `byNumber` serves ExchangeRoom and WeiJi, which are
// matched on the number alone.
Query byStudent(const QString& table, const Row& leaving) {
    return Query::table(table).where(u"学号"_s, leaving.value(u"学号"_s)).where(u"姓名"_s, leaving.value(u"姓名"_s));
}

Query byNumber(const QString& table, const Row& leaving) {
    return Query::table(table).where(u"学号"_s, leaving.value(u"学号"_s));
}

Refusal unknownStudent() {
    return {u"您输入的学生不存在或者学号与姓名不匹配，请核实后再操作！"_s};
}

// The checked-out table names five of the resident's columns its own way.
Row checkedOutRow(const Row& resident, const Row& leaving) {
    Row kept;
    // Each pair maps a StudentInfo column to its StudentQian name; the two leaving columns come
    // from the typed row, not from the resident.
    for (const auto& [from, to] : {std::pair{u"学号"_s, u"学号"_s},
                                   {u"姓名"_s, u"姓名"_s},
                                   {u"性别"_s, u"性别"_s},
                                   {u"年制"_s, u"年制"_s},
                                   {u"年度"_s, u"年度"_s},
                                   {u"班级"_s, u"班级"_s},
                                   {u"所属学院"_s, u"学院"_s},
                                   {u"联系电话"_s, u"电话"_s},
                                   {u"入住日期"_s, u"入住日期"_s},
                                   {u"栋号"_s, u"栋号"_s},
                                   {u"房间号码"_s, u"房间号"_s},
                                   {u"床位号码"_s, u"床位号"_s},
                                   {u"住宿费用"_s, u"住宿费"_s}})
        kept.set(to, resident.value(from));
    kept.set(u"迁出日期"_s, leaving.value(u"迁出日期"_s));
    kept.set(u"迁出原因"_s, leaving.value(u"迁出原因"_s));
    return kept;
}

} // namespace

QString keptTwiceText() {
    return u"您要迁出的学生已经存在于迁出记录中不可以重复迁出，如果确定要迁出的话，请先在批量删除中将此学生的记录删除！"_s;
}

Findings look(Connection& db, const Row& leaving) {
    const Recordset resident(db, byStudent(u"StudentInfo"_s, leaving));
    if (resident.isEmpty())
        throw unknownStudent();
    const QString building = resident.collect(u"栋号"_s).toText();
    const QString room = resident.collect(u"房间号码"_s).toText();
    // Example: one resident row, two private repairs, no transfer and one violation give 4; the
    // room's public repairs are not counted.
    const qint64 records = countRows(db, byStudent(u"StudentInfo"_s, leaving)) +
                           countRows(db, byStudent(u"RepairPri"_s, leaving)) +
                           countRows(db, byNumber(u"ExchangeRoom"_s, leaving)) +
                           countRows(db, byNumber(u"WeiJi"_s, leaving));
    // Room repairs are looked up by the resident's building and room, not by the student.
    return {.privateRepairs = !Recordset(db, byStudent(u"RepairPri"_s, leaving)).isEmpty(),
            .roomRepairs = !Recordset(db, rooms::lookup(u"RepairPub"_s, building, room)).isEmpty(),
            .kept = !Recordset(db, byStudent(u"StudentQian"_s, leaving)).isEmpty(),
            .records = records};
}

void checkOut(Connection& db, const Row& leaving, bool keepRecord) {
    Recordset resident(db, byStudent(u"StudentInfo"_s, leaving));
    if (resident.isEmpty())
        throw unknownStudent();
    // When several rows match, `stored` ends with the last one; it is copied out because the
    // resident rows are deleted below.
    Row stored;
    for (; !resident.eof(); resident.moveNext())
        stored = resident.row();
    resident.close();
    // The kept-record check comes before every delete, so its refusal leaves nothing written.
    Recordset kept(db);
    if (keepRecord) {
        kept.open(byStudent(u"StudentQian"_s, leaving));
        if (!kept.isEmpty())
            throw Refusal{keptTwiceText(), RefusalKind::Question};
    }

    deleteRows(db, byStudent(u"StudentInfo"_s, leaving));
    if (keepRecord) {
        kept.addNew();
        kept.put(checkedOutRow(stored, leaving));
        kept.update();
    }
    deleteRows(db, byStudent(u"RepairPri"_s, leaving));
    deleteRows(db, byNumber(u"ExchangeRoom"_s, leaving));
    deleteRows(db, byNumber(u"WeiJi"_s, leaving));

    const QString building = stored.text(u"栋号"_s);
    const QString room = stored.text(u"房间号码"_s);
    // A room without a NumRoom row keeps no count and no flag to act on; the student's rows are
    // already gone.
    Recordset counts(db, rooms::lookup(u"NumRoom"_s, building, room));
    if (counts.isEmpty())
        return;
    // Taken from the count before `countResidents` lowers it: a count of 1 leaves 0 and goes on to
    // the flag, while 3 leaves 2 and stops here.
    const qint64 residentsLeft = counts.collect(u"入住人数"_s).toInteger() - 1;
    residence::countResidents(counts, -1);
    if (residentsLeft != 0)
        return;
    const Recordset flag(db, rooms::lookup(u"RoomClear"_s, building, room));
    // Only the exact text 是, the value check-in writes, clears the room; a missing row or any
    // other text keeps its bills.
    if (flag.isEmpty() || flag.collect(u"是否入住"_s).toText() != u"是"_s)
        return;
    for (const QString& table : {u"FeeList"_s, u"ExcessList"_s, u"RepairPub"_s})
        deleteRows(db, rooms::lookup(table, building, room));
}

} // namespace zorv::checkout

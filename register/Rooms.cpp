/*
 * Finds a room's row by building and room number, and derives its occupancy values.
 */
#include "register/Rooms.h"

using namespace Qt::StringLiterals;

namespace zorv::rooms {

Query lookup(const QString& table, const QString& building, const QString& room) {
    return Query::table(table).where(u"栋号"_s, building).where(u"房间号码"_s, room);
}

Row counts(const Row& room, qint64 residents) {
    // Vacancy is capacity minus residents: 可住人数 6 with 4 residents gives 空缺人数 2.
    return {{u"入住人数"_s, residents}, {u"空缺人数"_s, room.value(u"可住人数"_s).toInteger() - residents}};
}

} // namespace zorv::rooms

/*
 * RoomRecord keeps one room's values and moves them between a room list and the NumRoom and
 * SetRoom recordsets. addColumns sets up the list, and cells and fromRow write and read one list
 * row in the same ten-column order. putNumRoom and putSetRoom each write only their own table's
 * columns; the two share building and room.
 */
#include "forms/rooms/RoomRecord.h"

#include "data/Recordset.h"
#include "data/Value.h"
#include "ui/common/ResultList.h"

using namespace Qt::StringLiterals;
using zorv::Value;

zorv::Query RoomRecord::lookup(const QString& table, const QString& building, const QString& room) {
    return zorv::Query::table(table).where(u"栋号"_s, building).where(u"房间号码"_s, room);
}

void RoomRecord::addColumns(zorv::ResultList& list, const QString& phoneHeader) {
    for (const QString& header : {u"栋  号"_s, u"房间号码"_s, phoneHeader, u"入住性别"_s, u"可住人数"_s, u"住宿费用"_s,
                                  u"电话端口"_s, u"网线端口"_s, u"水表底数"_s, u"电表底数"_s})
        list.insertColumn(header);
    // The widths are 65, with 50 for column 0 and 90 for column 2, the same numbers as
    // rooms::ListWidth and rooms::listColumns.
    list.setColumnWidths(65, {{0, 50}, {2, 90}});
}

QStringList RoomRecord::cells() const {
    return {building,
            room,
            phone,
            gender,
            Value(capacity).toText(),
            Value(fee).toText(),
            phonePort,
            netPort,
            Value(waterBase).toText(),
            Value(powerBase).toText()};
}

RoomRecord RoomRecord::fromRow(const zorv::ResultList& list, int row) {
    const auto text = [&](int column) { return list.itemText(row, column); };
    // The column indexes follow cells(). The capacity is parsed as an integer and cut to int; the
    // other numbers are parsed as doubles.
    return {text(0),
            text(1),
            text(2),
            text(3),
            static_cast<int>(Value(text(4)).toInteger()),
            Value(text(5)).toDouble(),
            text(6),
            text(7),
            Value(text(8)).toDouble(),
            Value(text(9)).toDouble()};
}

void RoomRecord::putNumRoom(zorv::Recordset& numRoom, qint64 residents) const {
    numRoom.putCollect(u"栋号"_s, building);
    numRoom.putCollect(u"房间号码"_s, room);
    numRoom.putCollect(u"入住性别"_s, gender);
    numRoom.putCollect(u"可住人数"_s, capacity);
    numRoom.putCollect(u"入住人数"_s, residents);
    // For example, capacity 8 with 3 residents stores a vacancy of 5.
    numRoom.putCollect(u"空缺人数"_s, capacity - residents);
    numRoom.putCollect(u"住宿费用"_s, fee);
}

void RoomRecord::putSetRoom(zorv::Recordset& setRoom) const {
    setRoom.putCollect(u"栋号"_s, building);
    setRoom.putCollect(u"房间号码"_s, room);
    setRoom.putCollect(u"电话号码"_s, phone);
    setRoom.putCollect(u"电话端口"_s, phonePort);
    setRoom.putCollect(u"网线端口"_s, netPort);
    setRoom.putCollect(u"水表底数"_s, waterBase);
    setRoom.putCollect(u"电表底数"_s, powerBase);
}

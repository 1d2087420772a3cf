/*
 * Reads and writes register rows straight through Query, Recordset and Connection::insert,
 * bypassing the forms, so suites can seed data and assert on what was stored. The readers filter a
 * table by every column of a key Row and turn each cell into text with toText. dbValue and dbCells
 * both go through dbRow, so all three agree on what counts as no row. counts and snapshot compare
 * whole tables before and after an action. The writers insert fixed sample values, pairing each
 * column list with its value list by position.
 */
#include "tests/support/RegisterRows.h"

#include "data/Accounts.h"
#include "data/AuditLog.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Schema.h"

using namespace Qt::StringLiterals;

namespace zorv::test {

// Each key column adds one equality filter, and an empty key adds none. Cells come from the
// recordset's current row after opening, so a key should pick out a single row.
Row dbRow(Connection& db, const QString& table, const Row& key) {
    Query query = Query::table(table);
    for (const auto& [column, value] : key)
        query.where(column, value);
    Recordset rs(db, query);
    Row row;
    // An empty recordset leaves the row with no cells, which dbValue and dbCells then read as no
    // row.
    if (!rs.isEmpty())
        for (const QString& column : rs.columns())
            row.set(column, rs.collect(column).toText());
    return row;
}

QString dbValue(Connection& db, const QString& table, const Row& key, const QString& column) {
    return dbRow(db, table, key).text(column);
}

QStringList dbCells(Connection& db, const QString& table, const Row& key, const QStringList& columns) {
    const Row row = dbRow(db, table, key);
    QStringList cells;
    // Without this check, a missing row would give one empty string per requested column, and a
    // test could not tell no row from a row of empty cells.
    if (!row.cells().isEmpty())
        for (const QString& column : columns)
            cells.append(row.text(column));
    return cells;
}

QList<qint64> counts(Connection& db, const QStringList& tables) {
    QList<qint64> result;
    for (const QString& table : tables)
        result.append(
            Recordset(db, Query::select(u"select count(*) as n from "_s + table)).collect(u"n"_s).toInteger());
    return result;
}

// Results of counts(db, RoomTables) come back in this order.
const QStringList RoomTables = {u"NumRoom"_s, u"SetRoom"_s, u"RoomClear"_s};

Row roomKey(const QString& building, const QString& room) {
    return {{u"栋号"_s, building}, {u"房间号码"_s, room}};
}

QStringList snapshot(Connection& db) {
    QStringList rows;
    QStringList tables;
    // Tables are dumped in this order: every record table, then the accounts table, then the audit
    // log.
    for (const Schema::Table& table : Schema::recordTables())
        tables.append(table.name);
    tables.append(Accounts::Table);
    tables.append(AuditLog::Table);
    for (const QString& name : std::as_const(tables)) {
        // An empty column list means the table is absent, so it is skipped instead of queried.
        if (db.tableColumns(name).isEmpty()) // a register of an older layout
            continue;
        QStringList tableRows;
        for (Recordset rs(db, Query::table(name)); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (const QString& column : rs.columns())
                cells.append(rs.collect(column).toText());
            // Each line is the table name, a colon and the cells joined by '|'; for example, a row
            // with cells a and b in table T gives "T: a|b".
            tableRows.append(name + u": "_s + cells.join(u'|'));
        }
        // Sorting within each table makes the snapshot independent of storage order, while the
        // tables stay in the fixed order above.
        tableRows.sort();
        rows += tableRows;
    }
    return rows;
}

void addRoom(Connection& db, const QString& building, const QString& room, int capacity, int residents,
             bool withSetRoom) {
    // 空缺人数 is written as capacity - residents, so capacity 4 with 1 resident stores 4, 1 and 3,
    // and the counts add up. The residents are only a number here; StudentInfo rows come from
    // addResident.
    db.insert(u"NumRoom"_s,
              {u"栋号"_s, u"房间号码"_s, u"入住性别"_s, u"可住人数"_s, u"入住人数"_s, u"空缺人数"_s, u"住宿费用"_s},
              {building, room, u"男"_s, capacity, residents, capacity - residents, 880.0});
    // With withSetRoom false the room lacks its SetRoom row, one of the three rows RoomTables says
    // a room needs.
    if (withSetRoom)
        db.insert(u"SetRoom"_s,
                  {u"栋号"_s, u"房间号码"_s, u"电话号码"_s, u"电话端口"_s, u"网线端口"_s, u"水表底数"_s, u"电表底数"_s},
                  {building, room, u"5186688"_s, u"1栋1026"_s, u"1栋2086"_s, 56.0, 86.5});
    // 是否入住 follows the resident count: 是 when residents > 0, otherwise 否.
    db.insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s},
              {building, room, residents > 0 ? u"是"_s : u"否"_s});
}

void addResident(Connection& db, const QString& studentNo, const QString& name, const QString& building,
                 const QString& room, const QString& bed) {
    // Only the identifiers and the placement come from the caller; every other value is fixed
    // sample data.
    db.insert(u"StudentInfo"_s,
              {u"学号"_s, u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s, u"联系电话"_s,
               u"入住日期"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s},
              {studentNo, name, u"男"_s, u"4"_s, u"2004"_s, u"计0401"_s, u"信息学院"_s, u"5186688"_s, u"2004-09-01"_s,
               building, room, bed, 880.0});
}

// A room's bills and public repairs, one row each.
void addRoomRecords(Connection& db, const QString& building, const QString& room) {
    // Each row carries only the room key, a date and one amount or item; no other columns are set
    // by these inserts.
    db.insert(u"FeeList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"费用合计"_s},
              {building, room, u"2005-01-31"_s, 42.5});
    db.insert(u"ExcessList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"费用合计"_s},
              {building, room, u"2005-01-31"_s, 3.0});
    db.insert(u"RepairPub"_s, {u"栋号"_s, u"房间号码"_s, u"维修日期"_s, u"维修物品"_s},
              {building, room, u"2005-02-01"_s, u"门"_s});
}

// A student's transfer and violation history.
void addHistory(Connection& db, const QString& studentNo, const QString& name) {
    // Both rows hold only the student number, the name and a date.
    db.insert(u"ExchangeRoom"_s, {u"学号"_s, u"姓名"_s, u"调换日期"_s}, {studentNo, name, u"2005-03-01"_s});
    db.insert(u"WeiJi"_s, {u"学号"_s, u"姓名"_s, u"日期"_s}, {studentNo, name, u"2005-03-02"_s});
}

} // namespace zorv::test

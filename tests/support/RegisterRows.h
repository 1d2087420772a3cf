#pragma once

#include "data/Connection.h"
#include "data/Row.h"

#include <QList>
#include <QStringList>

// The register's rows as the suites write and read them: straight into and out of the
// tables, without the rules under test.
namespace zorv::test {

// ---- reading ------------------------------------------------------------------------

// The row of a table with the key's values (every column, as list text); empty when none.
Row dbRow(Connection& db, const QString& table, const Row& key);
// One column of that row, as list text; empty when there is no such row.
QString dbValue(Connection& db, const QString& table, const Row& key, const QString& column);
// Named columns of that row, in the order given, as list text; empty when there is no row.
QStringList dbCells(Connection& db, const QString& table, const Row& key, const QStringList& columns);
// The key of a room's rows.
Row roomKey(const QString& building, const QString& room);
// Row counts of several tables, to show that nothing changed anywhere.
QList<qint64> counts(Connection& db, const QStringList& tables);
// The three tables that together hold a room.
extern const QStringList RoomTables;
// Every row of every table of the register, to show that an action changed nothing.
QStringList snapshot(Connection& db);

// ---- writing ------------------------------------------------------------------------

// A registered room as room entry leaves it, with residents already counted.
void addRoom(Connection& db, const QString& building, const QString& room, int capacity, int residents = 0,
             bool withSetRoom = true);
// A resident as check-in stores them: year 2004, college 信息学院, checked in 2004-09-01, fee 880.
void addResident(Connection& db, const QString& studentNo, const QString& name, const QString& building,
                 const QString& room, const QString& bed);
// A room's bills and public repairs, one row each (dated 2005-01-31 and 2005-02-01).
void addRoomRecords(Connection& db, const QString& building, const QString& room);
// A student's transfer (2005-03-01) and violation (2005-03-02).
void addHistory(Connection& db, const QString& studentNo, const QString& name);

} // namespace zorv::test

#pragma once

#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorv {

// The tables of the register, with their indexes, and the numbered upgrades that
// bring a file's layout to the version this program needs.
class Schema {
public:
    struct Column {
        QString name;
        QString type; // TEXT, INTEGER or REAL
    };
    struct Table {
        QString name;
        QList<Column> columns;
    };
    // Brings a file from version `version - 1` to `version`; runs in one transaction.
    // The statements are each engine's own text of the same change.
    struct Upgrade {
        int version;
        QStringList (*statements)(Connection::Engine engine);
    };

    static const QList<Table>& tables();
    // The tables later layouts added (not the accounts), each with the version that made
    // it: what a copy of the register carries besides the twelve.
    struct LaterTable {
        int version;
        Table table;
    };
    static const QList<LaterTable>& laterTables();
    // The twelve tables and those of laterTables(): every table of the register's records.
    static QList<Table> recordTables();
    // A column's type on an engine: the file's TEXT / INTEGER / REAL, the server's text /
    // bigint / double precision.
    static QString columnType(const QString& type, Connection::Engine engine);
    // CREATE TABLE IF NOT EXISTS for the table on an engine (on the server with the hidden
    // identity column as its row key).
    static QString createStatement(const Table& table, Connection::Engine engine);
    // CREATE TABLE and CREATE INDEX statements of the twelve tables, in order; they
    // leave what exists as it is.
    static QStringList statements();
    // The same for an engine: on the server, text / bigint / double precision, and a
    // hidden identity column as each table's row key.
    static QStringList statements(Connection::Engine engine);
    // Every upgrade, in order of version (see SchemaUpgrades.cpp).
    static const QList<Upgrade>& upgrades();
    // The version this program needs: that of the last upgrade.
    static int version();

    // Runs the upgrades above the file's version, each one in its own transaction
    // that also records its version. Returns how many ran. With a command named, each
    // step once the register has an audit trail is recorded there as that command's.
    static int upgrade(Connection& db, const QString& command = {});
    // Creates every table and index of a new file (all upgrades from version 0).
    static void create(Connection& db);
    // "Table" or "Table.column" for each table and column the program needs and the
    // file lacks.
    static QStringList missing(Connection& db);
};

} // namespace zorv

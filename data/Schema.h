#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zorv {

class Connection;

// The twelve tables of the register, with their indexes.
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

    static const QList<Table>& tables();
    // CREATE TABLE and CREATE INDEX statements, in order.
    static QStringList statements();
    // Creates every table and index inside one transaction.
    static void create(Connection& db);
};

} // namespace zorv

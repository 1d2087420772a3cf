/*
 * Copies the record tables, and the accounts table when asked, row by row from one connection into
 * another. All writes go into one target transaction, and all reads come from one read transaction
 * on the source. Each table is first cleared or checked empty, and its row counts are compared
 * after the copy. Any throw leaves both transactions uncommitted.
 */
#include "data/RegisterCopy.h"

#include "data/Accounts.h"
#include "data/AuditLog.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace zorv {

namespace {
// Reads the single count(*) value through the given connection, so it counts inside whatever
// transaction that connection has open.
qint64 rowsOf(Connection& db, const QString& table) {
    Recordset rs(db, Query::select(u"select count(*) from "_s + table));
    return rs.value(0).toInteger();
}
} // namespace

QStringList copyRegister(Connection& from, Connection& to, const CopyOptions& options) {
    QStringList out;
    Transaction reading(from, Transaction::Read);
    Transaction writing(to);
    Row copiedRows; // per table, for the trail
    QList<std::pair<QString, QStringList>> tables;
    for (const Schema::Table& t : Schema::recordTables()) {
        QStringList names;
        for (const Schema::Column& c : t.columns)
            names.append(c.name);
        tables.append({t.name, names});
    }
    // The accounts columns are taken from the target's own table, and the same names are then
    // selected from the source.
    if (options.withAccounts)
        tables.append({Accounts::Table, to.tableColumns(Accounts::Table)});
    for (const auto& [table, names] : std::as_const(tables)) {
        // Without replace, a target that already has rows stops the copy before anything is read:
        // 5 rows in StudentInfo throws at once.
        if (options.replace)
            to.execute({u"delete from "_s + table, {}});
        else if (const qint64 there = rowsOf(to, table); there != 0)
            throw DbError(u"the target already holds %1 rows in %2; nothing was copied"_s.arg(there).arg(table));
        Recordset rs(from, Query::select(u"select %1 from %2"_s.arg(names.join(u", "_s), table)));
        qint64 copied = 0;
        QList<Value> values;
        for (; !rs.eof(); rs.moveNext(), ++copied) {
            values.clear();
            for (int i = 0; i < names.size(); ++i)
                values.append(rs.value(i));
            to.insert(table, names, values);
        }
        const qint64 source = rowsOf(from, table);
        const qint64 target = rowsOf(to, table);
        // Counts are taken inside both transactions. So 10 rows in the source, 10 copied and 11 in
        // the target still throws.
        if (source != copied || target != copied)
            throw DbError(u"%1: %2 rows in the source, %3 copied, %4 in the target; nothing was copied"_s.arg(table)
                              .arg(source)
                              .arg(copied)
                              .arg(target));
        out.append(u"%1: %2 rows"_s.arg(table).arg(copied));
        copiedRows.set(table, copied);
    }
    // The audit entry goes through the target before its commit, so it is kept only together with
    // the copied rows.
    if (!options.auditAs.isEmpty())
        AuditLog::recordCommand(to, options.auditAs, copiedRows);
    writing.commit();
    reading.commit();
    return out;
}

} // namespace zorv

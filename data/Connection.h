#pragma once

#include "data/Cursor.h"
#include "data/Query.h"
#include "data/Statement.h"

#include <memory>

namespace zorv {

class AuditLog;

// The one database connection of a run. The engine stays behind this interface:
// forms and recordsets never see engine specifics such as row identities.
// Every call throws DbError with the engine's message on failure.
class Connection {
public:
    // The embedded encrypted file, or a database server shared by several desks.
    enum class Engine { File, Server };

    Connection();
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual std::unique_ptr<Cursor> open(const Query& query) = 0;
    // Appends a row; returns its row key.
    virtual Value insert(const QString& table, const QStringList& columns, const QList<Value>& values) = 0;
    virtual void updateRow(const QString& table, const Value& rowKey, const QStringList& columns,
                           const QList<Value>& values) = 0;
    virtual void deleteRow(const QString& table, const Value& rowKey) = 0;
    // Runs a statement that returns no rows; returns the number of rows changed.
    virtual qint64 execute(const Statement& statement) = 0;

    // A write transaction: the action's reads and writes stored together or not at all.
    virtual void begin() = 0;
    // A transaction that only reads: one consistent view of the last committed state,
    // taken without waiting for a writer and without holding one up.
    virtual void beginRead() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // The numbered version of the register's layout stored in the file (0 in a file
    // that never had one); written by the schema upgrades inside their transaction.
    virtual int schemaVersion() = 0;
    virtual void setSchemaVersion(int version) = 0;
    // The column names of a table, empty when there is no such table.
    virtual QStringList tableColumns(const QString& table) = 0;
    virtual Engine engine() const { return Engine::File; }
    // Whether the transactions begun from now on run with no other desk's action beside
    // them: after repeated conflicts, so that a desk cannot lose every time. The file
    // engine's write transactions are always so.
    virtual void setExclusive(bool exclusive) { (void)exclusive; }
    // The trail that records the writes of the action running on this connection; a
    // connection that forwards to another one hands out that one's.
    virtual AuditLog& auditLog();

private:
    std::unique_ptr<AuditLog> m_auditLog;
};

} // namespace zorv

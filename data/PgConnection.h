#pragma once

#include "data/Connection.h"

#include <QByteArray>
#include <QHash>
#include <QString>

struct pg_conn;

namespace zorv {

// The connection over libpq to a PostgreSQL server, for several desks on one register.
// Each table carries a hidden identity column (HiddenKey) as its row key; the cursors
// never show it. Values travel as text and take the type of the column they meet.
class PgConnection final : public Connection {
public:
    static constexpr auto HiddenKey = "_zorv_id";

    // Connects with a libpq connection string or "service=NAME"; the password comes
    // from ~/.pgpass or PGPASSFILE, TLS from sslmode. Throws DbError with the server's reason.
    // A connection the server ends fails with DbError::Kind::Lost and is made again by the
    // next begin() or beginRead(), once.
    static std::unique_ptr<PgConnection> connect(const QString& conninfo);
    // Connects and creates every table that is missing (all upgrades from version 0).
    static std::unique_ptr<PgConnection> create(const QString& conninfo);

    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    std::unique_ptr<Cursor> open(const Query& query) override;
    Value insert(const QString& table, const QStringList& columns, const QList<Value>& values) override;
    void updateRow(const QString& table, const Value& rowKey, const QStringList& columns,
                   const QList<Value>& values) override;
    void deleteRow(const QString& table, const Value& rowKey) override;
    qint64 execute(const Statement& statement) override;
    void begin() override;
    void beginRead() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;
    QStringList tableColumns(const QString& table) override;
    Engine engine() const override { return Engine::Server; }
    void setExclusive(bool exclusive) override { m_exclusive = exclusive; }

    // Requests sent to the server and answered, since the connection was made: what the
    // benchmarks weigh an action's round trips by.
    quint64 roundTrips() const { return m_roundTrips; }

    // '?' placeholders outside quotes become $1, $2, ...
    static QString numbered(const QString& sql);

    // A session keeps at most this many statements prepared; further texts run unprepared
    // until the next moment outside a transaction, which drops them all.
    static constexpr int StatementLimit = 256;

private:
    explicit PgConnection(pg_conn* conn) : m_conn(conn) {}
    struct Result;
    Result run(const QString& sql, const QList<Value>& values);
    void setUpSession();
    // PQreset and the session's setup again; DbError::Kind::Lost with the reason when it fails.
    void reconnect();
    // Opens a transaction, on a new session when the old one was ended while idle.
    void start(void (PgConnection::*open)());
    void lockAndBegin();
    void beginReadOnly();
    // Throws DbError for a failed result.
    void check(const Result& r) const;
    void finish(const char* end);

    void unlock() noexcept;
    // DEALLOCATE ALL; only outside a transaction.
    void forgetStatements();

    pg_conn* m_conn;
    quint64 m_roundTrips = 0;
    bool m_exclusive = false;
    bool m_locked = false;
    bool m_open = false; // a transaction of ours is open, even when its session broke
    // SELECT/INSERT/UPDATE/DELETE/WITH texts prepared in this session, by their text as given.
    QHash<QString, QByteArray> m_statements;
    quint64 m_named = 0;  // names are never reused within a session
    bool m_stale = false; // the server still holds statements the cache has forgotten
};

} // namespace zorv

#pragma once

#include "data/PgConnection.h"

#include <QString>

#include <memory>
#include <set>
#include <string>

struct pg_conn;
struct pg_result;

struct PgResultFree {
    void operator()(pg_result* result) const noexcept;
};
using PgResult = std::unique_ptr<pg_result, PgResultFree>;

// A raw libpq session for the floors: prepared statements, values as text, nothing else.
class RawPg {
public:
    explicit RawPg(const QString& conninfo);
    ~RawPg();
    RawPg(const RawPg&) = delete;
    RawPg& operator=(const RawPg&) = delete;

    // Runs SQL text without values (several statements allowed); fatal on error.
    void exec(const char* sql);
    // Prepares `sql` ($1, $2, ... marks) under `name` on first use and runs it.
    PgResult run(const char* name, const char* sql, std::initializer_list<QByteArray> values = {});
    // The same statement sent unprepared, as PQexecParams does it.
    PgResult runUnprepared(const char* sql, std::initializer_list<QByteArray> values = {});

    PgResult run(bool prepared, const char* name, const char* sql, std::initializer_list<QByteArray> values = {}) {
        return prepared ? run(name, sql, values) : runUnprepared(sql, values);
    }

    pg_conn* handle() const { return m_conn; }
    // Requests sent and answered so far, counted as the program's connection counts its own.
    quint64 roundTrips() const { return m_roundTrips; }

private:
    pg_result* checked(pg_result* result, const char* sql);
    pg_conn* m_conn;
    quint64 m_roundTrips = 0;
    std::set<std::string> m_prepared;
};

// One register on a PostgreSQL server, in a schema of its own that is dropped at the
// end: 20,000 rooms of 8 beds with 5 residents each (100,000 residents, beds 1 to 5).
class ServerRegister {
public:
    static constexpr int kRooms = 20'000;
    static constexpr int kPerRoom = 5;
    static constexpr int kResidents = kRooms * kPerRoom;

    // The connection string: ZORV_BENCH_PGCONNINFO, else ZORV_TEST_PGCONNINFO; empty when neither is set.
    static QString conninfo();
    // Null when no server is named (the benchmark is skipped with a message).
    static ServerRegister* instance();

    ~ServerRegister();
    ServerRegister(const ServerRegister&) = delete;
    ServerRegister& operator=(const ServerRegister&) = delete;

    zorv::PgConnection& connection() { return *m_db; }
    RawPg& raw() { return *m_raw; }
    // Takes out every resident added after the fill and sets the counts back.
    void reset();

    static QString building(int room) { return QString::number(room / 100 + 1); }
    static QString roomNumber(int room) { return QString::number(room % 100 + 100); }

private:
    ServerRegister();
    QString m_schema;
    std::unique_ptr<RawPg> m_admin; // drops the schema at the end
    std::unique_ptr<zorv::PgConnection> m_db;
    std::unique_ptr<RawPg> m_raw;
};

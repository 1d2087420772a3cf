/*
 * Sets up the PostgreSQL side of the benchmarks when a connection string is given in
 * ZORV_BENCH_PGCONNINFO or else ZORV_TEST_PGCONNINFO. RawPg wraps a libpq connection, stops the
 * process with qFatal on a failed command and counts round trips. ServerRegister creates a schema
 * named after the process id, builds the program's tables there through a PgConnection, fills them
 * with rows generated on the server, and drops the schema when it is destroyed. An admin
 * connection does setup and reset, and a raw one serves as the floor.
 */
#include "bench/ServerRegister.h"

#include "data/Schema.h"
#include "data/Statement.h"

#include <QCoreApplication>

#include <libpq-fe.h>

#include <vector>

void PgResultFree::operator()(pg_result* result) const noexcept {
    PQclear(result);
}

RawPg::RawPg(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData())) {
    if (PQstatus(m_conn) != CONNECTION_OK)
        qFatal("server: %s", PQerrorMessage(m_conn));
    // Server notices are dropped, so they do not print among the benchmark output.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    exec("SET client_encoding = 'UTF8'");
}

RawPg::~RawPg() {
    PQfinish(m_conn);
}

pg_result* RawPg::checked(pg_result* result, const char* sql) {
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("%s: %s", sql, PQerrorMessage(m_conn));
    return result;
}

void RawPg::exec(const char* sql) {
    ++m_roundTrips;
    PQclear(checked(PQexec(m_conn, sql), sql));
}

namespace {

// The pointers refer into the caller's QByteArrays, which live until the end of the full
// expression holding the call that uses them.
std::vector<const char*> pointers(std::initializer_list<QByteArray> values) {
    std::vector<const char*> out;
    out.reserve(values.size());
    for (const QByteArray& v : values)
        out.push_back(v.constData());
    return out;
}

} // namespace

PgResult RawPg::run(const char* name, const char* sql, std::initializer_list<QByteArray> values) {
    // A name is prepared only the first time it is seen on this connection. The increment is there
    // only to count the prepare as an extra round trip and does not stop it.
    if (m_prepared.insert(name).second && ++m_roundTrips)
        PQclear(checked(PQprepare(m_conn, name, sql, int(values.size()), nullptr), sql));
    const auto params = pointers(values);
    ++m_roundTrips;
    // Every parameter is sent as text, with types inferred by the server.
    return PgResult(checked(PQexecPrepared(m_conn, name, int(params.size()), params.data(), nullptr, nullptr, 0), sql));
}

PgResult RawPg::runUnprepared(const char* sql, std::initializer_list<QByteArray> values) {
    const auto params = pointers(values);
    ++m_roundTrips;
    return PgResult(
        checked(PQexecParams(m_conn, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0), sql));
}

QString ServerRegister::conninfo() {
    const QString bench = qEnvironmentVariable("ZORV_BENCH_PGCONNINFO");
    // The benchmark variable wins. An empty result means there is no server, and instance() then
    // returns null.
    return bench.isEmpty() ? qEnvironmentVariable("ZORV_TEST_PGCONNINFO") : bench;
}

ServerRegister* ServerRegister::instance() {
    if (conninfo().isEmpty())
        return nullptr;
    // Created on the first call that finds a connection string, then reused.
    static ServerRegister db;
    return &db;
}

ServerRegister::ServerRegister()
    : m_schema(QStringLiteral("zorv_bench_%1").arg(QCoreApplication::applicationPid())),
      m_admin(std::make_unique<RawPg>(conninfo())) {
    // A schema of our own: whatever the named database holds stays untouched.
    const QByteArray path = m_schema.toUtf8();
    // Dropping first clears any schema left under the same name.
    m_admin->exec(("DROP SCHEMA IF EXISTS " + path + " CASCADE; CREATE SCHEMA " + path).constData());
    m_db = zorv::PgConnection::connect(conninfo());
    // search_path is per session, so each connection is pointed at the private schema separately
    // and unqualified table names resolve there.
    m_db->execute({QStringLiteral("SET search_path TO ") + m_schema, {}});
    zorv::Schema::create(*m_db);
    m_raw = std::make_unique<RawPg>(conninfo());
    m_raw->exec(("SET search_path TO " + path).constData());
    m_raw->exec("SET enable_seqscan = off"); // as the program's own sessions run

    // Filled on the server side: the figures are about reading and writing, not loading.
    m_admin->exec(("SET search_path TO " + path).constData());
    // 20,000 rooms of 8 beds with 5 taken, and 100,000 students five to a room. Student 1234 gets
    // building 3, room 146, bed 5.
    m_admin->exec(R"(BEGIN;
        INSERT INTO NumRoom (栋号, 房间号码, 入住性别, 可住人数, 入住人数, 空缺人数, 住宿费用)
            SELECT (r / 100 + 1)::text, (r % 100 + 100)::text, '男', 8, 5, 3, 880.0 FROM generate_series(0, 19999) r;
        INSERT INTO RoomClear (栋号, 房间号码, 是否入住)
            SELECT (r / 100 + 1)::text, (r % 100 + 100)::text, '是' FROM generate_series(0, 19999) r;
        INSERT INTO StudentInfo (学号, 姓名, 性别, 年制, 年度, 班级, 所属学院, 联系电话, 入住日期, 栋号, 房间号码,
                                 床位号码, 住宿费用)
            SELECT '2004' || lpad(i::text, 6, '0'), '学生' || i, '男', '4', '2004', '计' || (i % 40), '信息学院',
                   '5186688', '2004-09-01', (i / 5 / 100 + 1)::text, (i / 5 % 100 + 100)::text, (i % 5 + 1)::text,
                   880.0
            FROM generate_series(0, 99999) i;
        COMMIT)");
    // VACUUM cannot run inside a transaction block, so it comes after the COMMIT as separate
    // commands; it gives the planner statistics for the new rows.
    m_admin->exec("VACUUM ANALYZE NumRoom");
    m_admin->exec("VACUUM ANALYZE RoomClear");
    m_admin->exec("VACUUM ANALYZE StudentInfo");
}

ServerRegister::~ServerRegister() {
    // The benchmark connections are closed before the schema is dropped, so none of their sessions
    // is still using it.
    m_raw.reset();
    m_db.reset();
    m_admin->exec(("DROP SCHEMA IF EXISTS " + m_schema.toUtf8() + " CASCADE").constData());
}

void ServerRegister::reset() {
    // Restores the generated state. After setup students hold only beds 1 to 5, so rows with any
    // other bed number were added by a benchmark, and every changed room goes back to 5 taken and
    // 3 free.
    m_admin->exec("BEGIN; DELETE FROM StudentInfo WHERE 床位号码 NOT IN ('1', '2', '3', '4', '5');"
                  "UPDATE NumRoom SET 入住人数 = 5, 空缺人数 = 3 WHERE 入住人数 <> 5; COMMIT");
    m_admin->exec("VACUUM ANALYZE NumRoom");
    m_admin->exec("VACUUM ANALYZE StudentInfo");
}

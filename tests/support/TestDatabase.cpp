/*
 * Gives each TestDatabase its own empty store. By default that is an encrypted SQLite file in the
 * object's temporary directory; when the engine variable asks for PostgreSQL, it is a schema named
 * after the process id and a per-process counter. The connection string carries search_path, so
 * every statement lands in that schema. connectAgain reuses that string or reopens the file with
 * the same key. The destructor closes the main connection before dropping the schema.
 */
#include "tests/support/TestDatabase.h"

#include "data/PgConnection.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/SqliteConnection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcessEnvironment>

bool TestDatabase::onServer() {
    return qEnvironmentVariable("ZORV_TEST_ENGINE") == QLatin1StringView("postgresql");
}

TestDatabase::TestDatabase() {
    if (!onServer()) {
        m_path = m_dir.filePath(QStringLiteral("JsbDb.db"));
        m_db = zorv::SqliteConnection::create(m_path, key());
        return;
    }
    // One schema per database object: suites and their tests never see each other's rows.
    static QAtomicInt serial;
    // For example, the third object in process 4321 gets t4321_2. The pid keeps parallel test
    // processes apart, and the atomic counter keeps objects within one process apart.
    m_schema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(serial.fetchAndAddRelaxed(1));
    const QString base = qEnvironmentVariable("ZORV_TEST_PGCONNINFO");
    zorv::PgConnection::connect(base)->execute({QStringLiteral("CREATE SCHEMA ") + m_schema, {}});
    m_conninfo = base + QStringLiteral(" options=-csearch_path=") + m_schema;
    m_db = zorv::PgConnection::create(m_conninfo);
}

TestDatabase::~TestDatabase() {
    if (m_schema.isEmpty())
        return;
    // Closed first so its session is no longer using the schema that the fresh connection below
    // drops.
    m_db.reset();
    try {
        zorv::PgConnection::connect(qEnvironmentVariable("ZORV_TEST_PGCONNINFO"))
            ->execute({QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema), {}});
    } catch (...) {
        // The throwaway server goes away with its folder.
    }
}

std::unique_ptr<zorv::Connection> TestDatabase::connectAgain() const {
    if (!m_conninfo.isEmpty())
        return zorv::PgConnection::connect(m_conninfo);
    auto db = zorv::SqliteConnection::open(m_path, key());
    db->configure();
    return db;
}

QStringList TestDatabase::column(const QString& sql) {
    zorv::Recordset rs(*m_db);
    rs.open(zorv::Query::select(sql));
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out.append(rs.collect(rs.columns().first()).toText());
    return out;
}

qint64 TestDatabase::count(const QString& table) {
    // count(*) has no alias, which is why column reads the first column. value(0) on an empty
    // result gives an empty string, which converts to 0.
    return column(QStringLiteral("select count(*) from ") + table).value(0).toLongLong();
}

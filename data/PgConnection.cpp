#include "data/PgConnection.h"

#include "data/DbError.h"
#include "data/PgCursor.h"
#include "data/Schema.h"

#include <libpq-fe.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

DbError::Kind kindOf(const char* state) {
    const QByteArrayView s(state ? state : "");
    if (s == "40001" || s == "40P01") // serialization failure, deadlock: run the action again
        return DbError::Kind::Conflict;
    if (s == "55P03")
        return DbError::Kind::Busy;
    if (s == "53100")
        return DbError::Kind::Full;
    if (s == "25006")
        return DbError::Kind::ReadOnly;
    return DbError::Kind::Other;
}

QString trimmed(const char* text) {
    return QString::fromUtf8(text ? text : "").trimmed();
}

QString messageOf(const PGresult* res) {
    QString message = trimmed(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
    return message.isEmpty() ? trimmed(PQresultErrorMessage(res)) : message;
}

// Statements the server can keep parsed and planned for the session; the rest
// (transaction control, SET, DDL) go as they are.
bool preparable(const QString& sql) {
    QStringView rest(sql);
    while (!rest.isEmpty() && rest.front().isSpace())
        rest = rest.sliced(1);
    for (const QLatin1StringView word : {"select"_L1, "insert"_L1, "update"_L1, "delete"_L1, "with"_L1}) {
        if (!rest.startsWith(word, Qt::CaseInsensitive))
            continue;
        if (rest.size() == word.size())
            return true;
        const QChar next = rest.at(word.size());
        return !next.isLetterOrNumber() && next != u'_';
    }
    return false;
}

} // namespace

struct PgConnection::Result {
    PGresult* res = nullptr;
    explicit Result(PGresult* r) : res(r) {}
    Result(Result&& other) noexcept : res(other.release()) {}
    Result& operator=(Result&&) = delete;
    ~Result() { PQclear(res); }
    PGresult* release() { return std::exchange(res, nullptr); }
};

std::unique_ptr<PgConnection> PgConnection::connect(const QString& conninfo) {
    const QByteArray info = conninfo.toUtf8();
    // The text is a connection string or service; the client speaks UTF-8 whatever it says.
    const char* keys[] = {"dbname", "client_encoding", "application_name", nullptr};
    const char* values[] = {info.constData(), "UTF8", "zorv", nullptr};
    PGconn* raw = PQconnectdbParams(keys, values, 1);
    if (!raw)
        throw DbError(u"out of memory"_s);
    std::unique_ptr<PgConnection> db(new PgConnection(raw));
    if (PQstatus(raw) != CONNECTION_OK) // libpq indents its hint on a line of its own
        throw DbError(trimmed(PQerrorMessage(raw)).simplified());
    // Nothing the server says goes to the terminal; errors come back as DbError.
    PQsetNoticeProcessor(
        raw, [](void*, const char*) {}, nullptr);
    db->setUpSession();
    return db;
}

void PgConnection::setUpSession() {
    // Lookups by the indexed columns use the index even in small tables, so a serialisable
    // action marks only the rows it read, not the whole table: two desks working on
    // different rooms do not make each other start again.
    run(u"SET enable_seqscan = off"_s, {});
}

void PgConnection::reconnect() {
    m_locked = false; // the old session's locks and prepared statements ended with it
    m_statements.clear();
    m_stale = false;
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw DbError(trimmed(PQerrorMessage(m_conn)).simplified(), DbError::Kind::Lost);
    setUpSession();
}

std::unique_ptr<PgConnection> PgConnection::create(const QString& conninfo) {
    auto db = connect(conninfo);
    Schema::create(*db);
    return db;
}

PgConnection::~PgConnection() {
    PQfinish(m_conn);
}

QString PgConnection::numbered(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

PgConnection::Result PgConnection::run(const QString& sql, const QList<Value>& values) {
    std::vector<QByteArray> data;
    data.reserve(values.size());
    std::vector<const char*> params;
    params.reserve(values.size());
    for (const Value& v : values) {
        if (v.isNull()) {
            params.push_back(nullptr);
            continue;
        }
        // Doubles with every digit they carry; the server reads the text as the column's type.
        data.push_back(v.isDouble() ? QByteArray::number(v.toDouble(), 'g', 17) : v.toText().toUtf8());
        params.push_back(data.back().constData());
    }
    const int count = int(params.size());

    QByteArray name;
    bool fresh = false;
    if (preparable(sql)) {
        if ((m_stale || m_statements.size() >= StatementLimit) && !inTransaction())
            forgetStatements();
        name = m_statements.value(sql);
        if (name.isEmpty() && m_statements.size() < StatementLimit) {
            // Parsed and planned once per session; the server infers the parameters' types
            // as it does for an unprepared statement.
            const QByteArray candidate = "zorv_" + QByteArray::number(++m_named);
            ++m_roundTrips;
            const Result prepared{
                PQprepare(m_conn, candidate.constData(), numbered(sql).toUtf8().constData(), 0, nullptr)};
            check(prepared);
            m_statements.insert(sql, candidate);
            name = candidate;
            fresh = true;
        }
    }
    if (name.isEmpty()) {
        const QByteArray text = numbered(sql).toUtf8();
        ++m_roundTrips;
        Result r{PQexecParams(m_conn, text.constData(), count, nullptr, params.data(), nullptr, nullptr, 0)};
        check(r);
        return r;
    }

    ++m_roundTrips;
    Result r{PQexecPrepared(m_conn, name.constData(), count, params.data(), nullptr, nullptr, 0)};
    if (!fresh && r.res && PQresultStatus(r.res) == PGRES_FATAL_ERROR && PQstatus(m_conn) != CONNECTION_BAD) {
        const char* code = PQresultErrorField(r.res, PG_DIAG_SQLSTATE);
        const QByteArrayView state(code ? code : "");
        // Another desk changed a table under a statement prepared earlier (its rows have
        // other columns now) or the statement is gone. The transaction has failed with it:
        // the whole action runs again, on statements prepared afresh.
        if (state == "0A000" || state == "26000") {
            m_statements.clear();
            m_stale = true;
            throw DbError(messageOf(r.res), DbError::Kind::Conflict);
        }
    }
    check(r);
    return r;
}

void PgConnection::forgetStatements() {
    run(u"DEALLOCATE ALL"_s, {});
    m_statements.clear();
    m_stale = false;
}

void PgConnection::check(const Result& r) const {
    const ExecStatusType status = r.res ? PQresultStatus(r.res) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return;
    if (PQstatus(m_conn) == CONNECTION_BAD)
        throw DbError(trimmed(PQerrorMessage(m_conn)), DbError::Kind::Lost);
    if (!r.res)
        throw DbError(trimmed(PQerrorMessage(m_conn)));
    throw DbError(messageOf(r.res), kindOf(PQresultErrorField(r.res, PG_DIAG_SQLSTATE)));
}

std::unique_ptr<Cursor> PgConnection::open(const Query& query) {
    Statement s = query.statement();
    // A table's rows come in the order they were added, as on the file engine, whatever
    // updates did to where the server keeps them: forms take "the first row".
    if (!query.writableTable().isEmpty())
        s.sql += u" ORDER BY "_s + QLatin1StringView(HiddenKey);
    Result r = run(s.sql, s.params);
    return std::make_unique<PgCursor>(r.release(), !query.writableTable().isEmpty());
}

Value PgConnection::insert(const QString& table, const QStringList& columns, const QList<Value>& values) {
    QString sql;
    if (columns.isEmpty()) {
        sql = u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table);
    } else {
        QStringList marks;
        marks.fill(u"?"_s, columns.size());
        sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), marks.join(u", "_s));
    }
    sql += u" RETURNING "_s + QLatin1StringView(HiddenKey);
    const Result r = run(sql, values);
    return PgCursor::cell(r.res, 0, 0);
}

void PgConnection::updateRow(const QString& table, const Value& rowKey, const QStringList& columns,
                             const QList<Value>& values) {
    if (columns.isEmpty())
        return;
    QList<Value> params = values;
    params.append(rowKey);
    run(u"UPDATE %1 SET %2=? WHERE %3=?"_s.arg(table, columns.join(u"=?, "_s), QLatin1StringView(HiddenKey)), params);
}

void PgConnection::deleteRow(const QString& table, const Value& rowKey) {
    run(u"DELETE FROM %1 WHERE %2=?"_s.arg(table, QLatin1StringView(HiddenKey)), {rowKey});
}

qint64 PgConnection::execute(const Statement& statement) {
    const Result r = run(statement.sql, statement.params);
    return QByteArrayView(PQcmdTuples(r.res)).toLongLong();
}

// Every action holds this lock of the session while it runs, shared; an action that lost
// to others several times holds it alone. Taken before the transaction's snapshot.
constexpr auto kActionLock = "7391001";

void PgConnection::begin() {
    start(&PgConnection::lockAndBegin);
}

void PgConnection::beginRead() {
    start(&PgConnection::beginReadOnly);
}

void PgConnection::start(void (PgConnection::*open)()) {
    // A session the server ended is opened again here, between actions: never while a
    // transaction of ours is open, whose writes a new session would silently drop.
    bool fresh = false;
    if (!m_open && PQstatus(m_conn) == CONNECTION_BAD) {
        reconnect();
        fresh = true;
    }
    try {
        (this->*open)();
    } catch (const DbError& e) {
        // Ended while the desk stood idle: libpq learns it only from the action's first call.
        if (e.kind() != DbError::Kind::Lost || fresh || m_open)
            throw;
        reconnect();
        (this->*open)();
    }
}

void PgConnection::beginReadOnly() {
    // One snapshot for the whole query, outside the action lock and the serialisable
    // bookkeeping: a long listing neither waits for a desk's action nor makes one start again.
    run(u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s, {});
    m_open = true;
}

void PgConnection::lockAndBegin() {
    run(u"select %1(%2)"_s.arg(m_exclusive ? u"pg_advisory_lock"_s : u"pg_advisory_lock_shared"_s,
                               QLatin1StringView(kActionLock)),
        {});
    m_locked = true;
    try {
        // Every action sees one consistent register; a conflict with another desk fails it
        // with DbError::Kind::Conflict, and the action runs again (see Retry.h).
        run(u"BEGIN ISOLATION LEVEL SERIALIZABLE"_s, {});
    } catch (...) {
        unlock();
        throw;
    }
    m_open = true;
}

void PgConnection::unlock() noexcept {
    if (!std::exchange(m_locked, false))
        return;
    ++m_roundTrips;
    PQclear(PQexec(m_conn, "select pg_advisory_unlock_all()"));
}

// Ends the transaction and lets the action's lock go in the same message: one round
// trip, not two. When the end fails the server skips the rest and the caller unlocks.
void PgConnection::finish(const char* end) {
    if (!m_locked) {
        run(QString::fromLatin1(end), {});
        return;
    }
    const QByteArray sql = QByteArray(end) + "; select pg_advisory_unlock_all()";
    ++m_roundTrips;
    if (!PQsendQuery(m_conn, sql.constData()))
        throw DbError(trimmed(PQerrorMessage(m_conn)),
                      PQstatus(m_conn) == CONNECTION_BAD ? DbError::Kind::Lost : DbError::Kind::Other);
    const Result ended{PQgetResult(m_conn)};
    while (PGresult* next = PQgetResult(m_conn)) {
        if (PQresultStatus(next) == PGRES_TUPLES_OK)
            m_locked = false;
        PQclear(next);
    }
    check(ended);
}

void PgConnection::commit() {
    m_open = false; // over whatever the server answers
    try {
        finish("COMMIT");
    } catch (...) {
        unlock();
        throw;
    }
    unlock();
}

void PgConnection::rollback() {
    m_open = false; // over whatever the server answers
    try {
        finish("ROLLBACK");
    } catch (...) {
        unlock();
        throw;
    }
    unlock();
}

bool PgConnection::inTransaction() const {
    // A transaction whose session broke stays open until it is rolled back, so that
    // nothing joins it on a new session.
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    return m_open || s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

int PgConnection::schemaVersion() {
    // Looked up first: a failed read would end the transaction it runs in.
    const Result has = run(u"select count(*) from information_schema.tables "
                           u"where table_schema = current_schema() and table_name = 'zorv_version'"_s,
                           {});
    if (QByteArrayView(PQgetvalue(has.res, 0, 0)).toInt() == 0)
        return 0;
    const Result r = run(u"select max(version) from zorv_version"_s, {});
    return PQgetisnull(r.res, 0, 0) ? 0 : QByteArrayView(PQgetvalue(r.res, 0, 0)).toInt();
}

void PgConnection::setSchemaVersion(int version) {
    run(u"CREATE TABLE IF NOT EXISTS zorv_version (version bigint NOT NULL)"_s, {});
    run(u"DELETE FROM zorv_version"_s, {});
    run(u"INSERT INTO zorv_version (version) VALUES (?)"_s, {Value(version)});
}

QStringList PgConnection::tableColumns(const QString& table) {
    const Result r = run(u"select column_name from information_schema.columns "
                         u"where table_schema = current_schema() and table_name = ? and column_name <> ? "
                         u"order by ordinal_position"_s,
                         {Value(table.toLower()), Value(QString::fromLatin1(HiddenKey))});
    QStringList out;
    for (int i = 0; i < PQntuples(r.res); ++i)
        out.append(QString::fromUtf8(PQgetvalue(r.res, i, 0)));
    return out;
}

} // namespace zorv

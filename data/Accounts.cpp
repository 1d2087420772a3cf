#include "data/Accounts.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Row.h"
#include "data/Transaction.h"

#include <QDateTime>

#include <sodium.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace zorv::Accounts {

namespace {

void requireSodium() {
    static const int ready = sodium_init(); // once per run; 1 means it already was
    if (ready < 0)
        throw DbError(u"the password library could not start"_s);
}

struct HashState {
    HashCost cost = interactiveCost();
    QString decoy; // made with `cost` when first needed
};
HashState& hashState() {
    static HashState state;
    return state;
}
const HashCost& cost() {
    return hashState().cost;
}

std::atomic<quint64>& work() {
    static std::atomic<quint64> count{0};
    return count;
}

Clock& clock() {
    static Clock current;
    return current;
}

// The password's bytes, wiped when they go.
class Secret {
public:
    explicit Secret(const QString& text) : m_bytes(text.toUtf8()) {}
    ~Secret() { sodium_memzero(m_bytes.data(), std::size_t(m_bytes.size())); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// Creation and login times are shown as they are stored: in local time.
QString localText(const QDateTime& time) {
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}
QString nowText() {
    return localText(currentTime());
}

// Waits are stored in UTC, so desks in other time zones or a change of summer time
// compare them alike.
QString utcText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}
QDateTime fromUtcText(const QString& text) {
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs);
}
bool waits(const QDateTime& until, const QDateTime& now) {
    return until.isValid() && now < until;
}
std::chrono::seconds waitLeft(const QDateTime& until, const QDateTime& now) {
    return std::chrono::seconds((now.msecsTo(until) + 999) / 1000); // whole seconds, rounded up
}

struct ColumnTypes {
    QString rowKey;
    QString text;
    QString integer;
};
ColumnTypes columnTypes(Connection::Engine engine) {
    // On the server every table has a hidden identity column as its row key.
    if (engine == Connection::Engine::Server)
        return {u"_zorv_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "_s, u"text"_s, u"bigint"_s};
    return {QString(), u"TEXT"_s, u"INTEGER"_s};
}

Role roleOf(const Value& stored) {
    return roleFromText(stored.toText()).value_or(Role::Clerk);
}

qint64 countWhere(Connection& db, const QString& column, const Value& value) {
    Recordset rs(db, Query::select(u"select count(*) from "_s + Table).where(column, value));
    return rs.value(0).toInteger();
}

// Checked against instead of an account's hash when the name does not exist or waits,
// so that every refusal costs one check at the current cost.
const QString& decoyHash() {
    HashState& state = hashState();
    if (state.decoy.isEmpty()) {
        QByteArray random(24, '\0');
        randombytes_buf(random.data(), std::size_t(random.size()));
        state.decoy = hash(QString::fromLatin1(random.toBase64()));
    }
    return state.decoy;
}

// The accounts' columns as layout version 2 made them.
QStringList accountColumns(const ColumnTypes& types) {
    const auto& [rowKey, text, integer] = types;
    return {rowKey + NameColumn + u' ' + text + u" NOT NULL"_s,
            HashColumn + u' ' + text + u" NOT NULL"_s,
            RoleColumn + u' ' + text + u" NOT NULL"_s,
            CreatedColumn + u' ' + text,
            LastLoginColumn + u' ' + text,
            FailuresColumn + u' ' + integer + u" NOT NULL DEFAULT 0"_s};
}

// The unknown name's failure is written as a wrong password's is: its row read and
// written back by its key, so that both take as long on either engine.
void countUnknownName(Connection& db, const QDateTime& now) {
    Recordset rs(db, Query::table(UnknownNamesTable));
    const qint64 failures = rs.isEmpty() ? 0 : rs.collect(FailuresColumn).toInteger();
    if (rs.isEmpty()) // the row went missing: count from here
        rs.addNew();
    rs.putCollect(FailuresColumn, failures + 1);
    rs.putCollect(LastFailureColumn, utcText(now));
    rs.update();
}

void storeHash(Recordset& account, const QString& password) {
    account.putCollect(HashColumn, hash(password));
    account.update();
}

} // namespace

std::chrono::seconds waitAfter(qint64 failures) {
    if (failures < FailuresBeforeWait)
        return std::chrono::seconds(0);
    const qint64 doublings = failures - FailuresBeforeWait;
    if (doublings >= 5) // 30 s doubled 5 times is past the cap already
        return LongestWait;
    return std::min(FirstWait * (1 << doublings), LongestWait);
}

QStringList tableStatements(Connection::Engine engine) {
    const QStringList columns = accountColumns(columnTypes(engine));
    return {
        u"CREATE TABLE IF NOT EXISTS %1 (%2)"_s.arg(Table, columns.join(u", "_s)),
        u"CREATE UNIQUE INDEX IF NOT EXISTS ix_Accounts_name ON %1 (%2)"_s.arg(Table, NameColumn),
    };
}

QStringList waitStatements(Connection::Engine engine) {
    const ColumnTypes types = columnTypes(engine);
    const QStringList kept = {NameColumn, HashColumn, RoleColumn, CreatedColumn, LastLoginColumn, FailuresColumn};
    const QStringList columns =
        accountColumns(types) + QStringList{WaitUntilColumn + u' ' + types.text, LastFailureColumn + u' ' + types.text};
    const QString fresh = Table + u"_new"_s;
    // The table is made anew rather than altered: a file that already has the new columns
    // (its version number lost) is then taken as well, only its waits end.
    return {
        u"CREATE TABLE %1 (%2)"_s.arg(fresh, columns.join(u", "_s)),
        u"INSERT INTO %1 (%2) SELECT %2 FROM %3"_s.arg(fresh, kept.join(u", "_s), Table),
        u"DROP TABLE %1"_s.arg(Table),
        u"ALTER TABLE %1 RENAME TO %2"_s.arg(fresh, Table),
        u"CREATE UNIQUE INDEX IF NOT EXISTS ix_Accounts_name ON %1 (%2)"_s.arg(Table, NameColumn),
        u"CREATE TABLE IF NOT EXISTS %1 (%2%3 %4 NOT NULL DEFAULT 0, %5 %6)"_s.arg(
            UnknownNamesTable, types.rowKey, FailuresColumn, types.integer, LastFailureColumn, types.text),
        u"INSERT INTO %1 (%2) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM %1)"_s.arg(UnknownNamesTable, FailuresColumn),
    };
}

void setClock(Clock next) {
    clock() = std::move(next);
}

QDateTime currentTime() {
    return clock() ? clock()().toUTC() : QDateTime::currentDateTimeUtc();
}

HashCost interactiveCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost hashCost() {
    return cost();
}

void setHashCost(HashCost next) {
    HashState& state = hashState();
    state.cost = next;
    state.decoy.clear();
    decoyHash(); // now, not during the next login
}

quint64 hashWork() {
    return work().load();
}

QString hash(const QString& password) {
    requireSodium();
    const Secret secret(password);
    ++work();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), cost().operations, cost().memory) != 0)
        throw DbError(u"not enough memory to hash a password"_s);
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password) {
    requireSodium();
    const Secret secret(password);
    const QByteArray stored = storedHash.toLatin1();
    ++work();
    return crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
}

bool needsRehash(const QString& storedHash) {
    requireSodium();
    const QByteArray stored = storedHash.toLatin1();
    return crypto_pwhash_str_needs_rehash(stored.constData(), cost().operations, cost().memory) != 0;
}

QString roleText(Role role) {
    switch (role) {
    case Role::Administrator:
        return u"管理员"_s;
    case Role::Clerk:
        return u"操作员"_s;
    case Role::Viewer:
        return u"查询员"_s;
    }
    return {};
}

std::optional<Role> roleFromText(const QString& text) {
    for (const Role role : {Role::Viewer, Role::Clerk, Role::Administrator})
        if (text == roleText(role))
            return role;
    return std::nullopt;
}

bool allows(const std::optional<Account>& user, Role need) {
    // The roles are ordered: each may do all that the ones below it may.
    return !user || int(user->role) >= int(need);
}

bool anyAccount(Connection& db) {
    Recordset rs(db, Query::select(u"select count(*) from "_s + Table));
    return rs.value(0).toInteger() > 0;
}

std::optional<Account> find(Connection& db, const QString& name) {
    Recordset rs(db, Query::table(Table).where(NameColumn, name));
    if (rs.isEmpty())
        return std::nullopt;
    return Account{rs.collect(NameColumn).toText(), roleOf(rs.collect(RoleColumn))};
}

LogInResult logIn(Connection& db, const QString& name, const QString& password) {
    // Made (on the first login of a run) before the name is looked up, whatever it is.
    const QString& decoy = decoyHash();
    const QDateTime now = currentTime();
    LogInResult result;
    Transaction tx(db);
    {
        Recordset rs(db, Query::table(Table).where(NameColumn, name));
        if (rs.isEmpty()) {
            verify(decoy, password);
            countUnknownName(db, now);
        } else {
            const qint64 failures = rs.collect(FailuresColumn).toInteger();
            const Value until = rs.collect(WaitUntilColumn);
            const QString stored = rs.collect(HashColumn).toText();
            if (waits(fromUtcText(until.toText()), now)) {
                // Refused unchecked, yet at a check's cost, and written as a failure is: a
                // row whose content stays the same costs the file engine no write at all.
                // Not counted, so that the wait does not grow.
                verify(decoy, password);
                result.wait = waitLeft(fromUtcText(until.toText()), now);
                rs.putCollect(LastFailureColumn, utcText(now));
            } else if (!verify(stored, password)) {
                result.wait = waitAfter(failures + 1);
                rs.putCollect(LastFailureColumn, utcText(now));
                rs.putCollect(FailuresColumn, failures + 1);
                rs.putCollect(WaitUntilColumn,
                              result.wait.count() > 0 ? Value(utcText(now.addSecs(result.wait.count()))) : Value());
            } else {
                result.account = Account{rs.collect(NameColumn).toText(), roleOf(rs.collect(RoleColumn))};
                rs.putCollect(LastLoginColumn, localText(now));
                rs.putCollect(FailuresColumn, 0);
                rs.putCollect(WaitUntilColumn, Value());
                if (needsRehash(stored))
                    rs.putCollect(HashColumn, hash(password));
            }
            rs.update();
        }
    }
    tx.commit();
    return result;
}

std::optional<Problem> checkNewPassword(const QString& password, const QString& repeated) {
    if (password != repeated)
        return Problem::Mismatch;
    if (password.toUcs4().size() < MinimumPasswordLength)
        return Problem::TooShort;
    return std::nullopt;
}

void add(Connection& db, const QString& name, const QString& password, const QString& repeated, Role role) {
    if (name.trimmed().isEmpty())
        throw Refused{Problem::EmptyName};
    if (const auto problem = checkNewPassword(password, repeated))
        throw Refused{*problem};
    if (find(db, name))
        throw Refused{Problem::NameTaken};
    // The first account runs the office: it must be able to make the others.
    const Role stored = anyAccount(db) ? role : Role::Administrator;
    Recordset rs(db, Query::table(Table).where(NameColumn, name));
    rs.addNew();
    rs.putCollect(NameColumn, name);
    rs.putCollect(HashColumn, hash(password));
    rs.putCollect(RoleColumn, roleText(stored));
    rs.putCollect(CreatedColumn, nowText());
    rs.putCollect(FailuresColumn, 0);
    rs.update();
}

void changePassword(Connection& db, const QString& name, const QString& oldPassword, const QString& password,
                    const QString& repeated) {
    Recordset rs(db, Query::table(Table).where(NameColumn, name));
    if (rs.isEmpty())
        throw Refused{Problem::NoSuchUser};
    if (!verify(rs.collect(HashColumn).toText(), oldPassword))
        throw Refused{Problem::WrongPassword};
    if (const auto problem = checkNewPassword(password, repeated))
        throw Refused{*problem};
    storeHash(rs, password);
}

void resetPassword(Connection& db, const QString& name, const QString& password, const QString& repeated) {
    Recordset rs(db, Query::table(Table).where(NameColumn, name));
    if (rs.isEmpty())
        throw Refused{Problem::NoSuchUser};
    if (const auto problem = checkNewPassword(password, repeated))
        throw Refused{*problem};
    rs.putCollect(FailuresColumn, 0);
    rs.putCollect(WaitUntilColumn, Value());
    storeHash(rs, password);
}

void remove(Connection& db, const QString& name, const QString& actor) {
    const std::optional<Account> account = find(db, name);
    if (!account)
        throw Refused{Problem::NoSuchUser};
    if (!actor.isEmpty() && account->name == actor)
        throw Refused{Problem::Oneself};
    if (account->role == Role::Administrator && countWhere(db, RoleColumn, roleText(Role::Administrator)) <= 1)
        throw Refused{Problem::LastAdministrator};
    deleteRows(db, Query::table(Table).where(NameColumn, name));
}

void unlock(Connection& db, const QString& name) {
    Recordset rs(db, Query::table(Table).where(NameColumn, name));
    if (rs.isEmpty())
        throw Refused{Problem::NoSuchUser};
    rs.putCollect(FailuresColumn, 0);
    rs.putCollect(WaitUntilColumn, Value());
    rs.update();
}

QList<Row> list(Connection& db) {
    const QDateTime now = currentTime();
    QList<Row> out;
    Recordset rs(db,
                 Query::select(u"select %1, %2, %3, %4, %5, %6 from %7 order by %1"_s.arg(
                     NameColumn, RoleColumn, CreatedColumn, LastLoginColumn, FailuresColumn, WaitUntilColumn, Table)));
    for (; !rs.eof(); rs.moveNext()) {
        Row row = rs.row();
        const QDateTime until = fromUtcText(row.text(WaitUntilColumn));
        row.set(WaitUntilColumn, waits(until, now) ? Value(localText(until)) : Value());
        out.append(std::move(row));
    }
    return out;
}

UnknownNameFailures unknownNameFailures(Connection& db) {
    UnknownNameFailures out;
    Recordset rs(db, Query::table(UnknownNamesTable));
    for (; !rs.eof(); rs.moveNext()) {
        out.count += rs.collect(FailuresColumn).toInteger();
        const QDateTime last = fromUtcText(rs.collect(LastFailureColumn).toText());
        if (last.isValid() && (!out.last.isValid() || out.last < last))
            out.last = last;
    }
    return out;
}

} // namespace zorv::Accounts

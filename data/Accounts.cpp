#include "data/Accounts.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Row.h"
#include "data/Transaction.h"

#include <QDateTime>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace zorv::Accounts {

namespace {

void requireSodium() {
    static const int ready = sodium_init(); // once per run; 1 means it already was
    if (ready < 0)
        throw DbError(u"the password library could not start"_s);
}

HashCost& cost() {
    static HashCost current = interactiveCost();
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

QString now() {
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

Role roleOf(const Value& stored) {
    return stored.toText() == roleText(Role::Administrator) ? Role::Administrator : Role::Clerk;
}

qint64 countWhere(Connection& db, const QString& column, const Value& value) {
    Recordset rs(db, Query::select(u"select count(*) from "_s + Table).where(column, value));
    return rs.value(0).toInteger();
}

// Checked against when the name does not exist, so both refusals take the same time.
const QString& decoyHash() {
    static const QString decoy = [] {
        QByteArray random(24, '\0');
        randombytes_buf(random.data(), std::size_t(random.size()));
        return hash(QString::fromLatin1(random.toBase64()));
    }();
    return decoy;
}

void storeHash(Recordset& account, const QString& password) {
    account.putCollect(HashColumn, hash(password));
    account.update();
}

} // namespace

QStringList tableStatements(Connection::Engine engine) {
    // On the server every table has a hidden identity column as its row key.
    const bool server = engine == Connection::Engine::Server;
    const QString rowKey = server ? u"_zorv_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "_s : QString();
    const QString text = server ? u"text"_s : u"TEXT"_s;
    const QString integer = server ? u"bigint"_s : u"INTEGER"_s;
    const QStringList columns = {rowKey + NameColumn + u' ' + text + u" NOT NULL"_s,
                                 HashColumn + u' ' + text + u" NOT NULL"_s,
                                 RoleColumn + u' ' + text + u" NOT NULL"_s,
                                 CreatedColumn + u' ' + text,
                                 LastLoginColumn + u' ' + text,
                                 FailuresColumn + u' ' + integer + u" NOT NULL DEFAULT 0"_s};
    return {
        u"CREATE TABLE IF NOT EXISTS %1 (%2)"_s.arg(Table, columns.join(u", "_s)),
        u"CREATE UNIQUE INDEX IF NOT EXISTS ix_Accounts_name ON %1 (%2)"_s.arg(Table, NameColumn),
    };
}

HashCost interactiveCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost hashCost() {
    return cost();
}

void setHashCost(HashCost next) {
    cost() = next;
}

QString hash(const QString& password) {
    requireSodium();
    const Secret secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), cost().operations, cost().memory) != 0)
        throw DbError(u"not enough memory to hash a password"_s);
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password) {
    requireSodium();
    const Secret secret(password);
    const QByteArray stored = storedHash.toLatin1();
    return crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
}

bool needsRehash(const QString& storedHash) {
    requireSodium();
    const QByteArray stored = storedHash.toLatin1();
    return crypto_pwhash_str_needs_rehash(stored.constData(), cost().operations, cost().memory) != 0;
}

QString roleText(Role role) {
    return role == Role::Administrator ? u"管理员"_s : u"操作员"_s;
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

std::optional<Account> logIn(Connection& db, const QString& name, const QString& password) {
    Transaction tx(db);
    std::optional<Account> result;
    {
        Recordset rs(db, Query::table(Table).where(NameColumn, name));
        if (rs.isEmpty()) {
            verify(decoyHash(), password);
            return std::nullopt;
        }
        const QString stored = rs.collect(HashColumn).toText();
        if (!verify(stored, password)) {
            rs.putCollect(FailuresColumn, rs.collect(FailuresColumn).toInteger() + 1);
            rs.update();
        } else {
            result = Account{rs.collect(NameColumn).toText(), roleOf(rs.collect(RoleColumn))};
            rs.putCollect(LastLoginColumn, now());
            rs.putCollect(FailuresColumn, 0);
            if (needsRehash(stored))
                rs.putCollect(HashColumn, hash(password));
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
    rs.putCollect(CreatedColumn, now());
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
    db.execute(Query::table(Table).where(NameColumn, name).deleteStatement());
}

QList<Row> list(Connection& db) {
    QList<Row> out;
    Recordset rs(db, Query::select(u"select %1, %2, %3, %4 from %5 order by %1"_s.arg(
                         NameColumn, RoleColumn, CreatedColumn, LastLoginColumn, Table)));
    for (; !rs.eof(); rs.moveNext())
        out.append(rs.row());
    return out;
}

} // namespace zorv::Accounts

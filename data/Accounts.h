#pragma once

#include "data/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace zorv {

class Connection;
class Row;

// The program's user accounts: names, Argon2id password hashes and roles, in the
// Accounts table. No password or hash ever leaves this file except into that table.
namespace Accounts {

// 查询员 (queries, statistics, export and print), 操作员 (the daily work), 管理员 (everything).
enum class Role { Viewer, Clerk, Administrator };

struct Account {
    QString name;
    Role role = Role::Clerk;
};

// Why an account change or a login was refused.
enum class Problem {
    EmptyName,
    NameTaken,
    Mismatch, // the two new passwords differ
    TooShort, // fewer than MinimumPasswordLength characters
    NoSuchUser,
    WrongPassword,
    LastAdministrator,
    Oneself,
};
struct Refused {
    Problem problem;
};

inline constexpr int MinimumPasswordLength = 8;

inline const QString Table = QStringLiteral("Accounts");
inline const QString NameColumn = QStringLiteral("用户名");
inline const QString HashColumn = QStringLiteral("密码散列");
inline const QString RoleColumn = QStringLiteral("角色");
inline const QString CreatedColumn = QStringLiteral("创建时间");
inline const QString LastLoginColumn = QStringLiteral("最后登录");
inline const QString FailuresColumn = QStringLiteral("失败次数");
// UTC, ISO 8601: the time until which the account waits after failed logins.
inline const QString WaitUntilColumn = QStringLiteral("锁定至");
// UTC, ISO 8601: the last failed login, in Accounts (also one refused while it waited)
// and in the one row that counts the failed logins with names that do not exist.
inline const QString LastFailureColumn = QStringLiteral("最后失败");
inline const QString UnknownNamesTable = QStringLiteral("UnknownNameFailures");

// After this many failed logins in a row an account waits: FirstWait after that
// failure, twice as long after each further one, never more than LongestWait.
inline constexpr int FailuresBeforeWait = 5;
inline constexpr std::chrono::seconds FirstWait{30};
inline constexpr std::chrono::seconds LongestWait{15 * 60};
// The wait that the n-th failure in a row starts (zero before FailuresBeforeWait).
std::chrono::seconds waitAfter(qint64 failures);

// The table and its index, for the schema upgrade that brings them.
QStringList tableStatements(Connection::Engine engine);
// The accounts' waits and the count of failures with unknown names (layout version 3).
QStringList waitStatements(Connection::Engine engine);

// The time in UTC by which waits start and end. Tests set their own clock; an empty
// one restores the system's.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime currentTime();

// The work an Argon2id hash costs. Interactive by default; tests may lower it.
struct HashCost {
    unsigned long long operations;
    std::size_t memory;
};
HashCost interactiveCost();
HashCost hashCost();
// Also makes the hash that logins with unknown names are checked against at this cost.
void setHashCost(HashCost cost);
// The Argon2id computations (hashes made and checked) of this run: every kind of
// failed login costs the same number of them.
quint64 hashWork();

// A fresh salted hash of the password (never the same twice).
QString hash(const QString& password);
bool verify(const QString& storedHash, const QString& password);
// True when the hash was made with another cost than the current one.
bool needsRehash(const QString& storedHash);

QString roleText(Role role);
// The role a stored or typed text names; nullopt for any other text.
std::optional<Role> roleFromText(const QString& text);
// Whether the user (nobody while the register has no account) may do what needs the role.
bool allows(const std::optional<Account>& user, Role need);

bool anyAccount(Connection& db);
std::optional<Account> find(Connection& db, const QString& name);

struct LogInResult {
    std::optional<Account> account; // set when the login was accepted
    // How long the account still waits after this failure (zero: it may try again now).
    std::chrono::seconds wait{0};
    explicit operator bool() const { return account.has_value(); }
};

// The account when name and password match and it does not wait: its last login is
// recorded, its failed attempts reset and its hash renewed when the cost changed.
// Otherwise the name's failed attempts grow (a waiting account's password is not even
// checked), or, for a name that does not exist, the count of unknown-name failures.
// Every failure reads, hashes and writes as much as any other. Runs its own transaction.
LogInResult logIn(Connection& db, const QString& name, const QString& password);

// The checks of a new password typed twice; nullopt when it may be used.
std::optional<Problem> checkNewPassword(const QString& password, const QString& repeated);

// These write inside the caller's transaction and throw Refused.
void add(Connection& db, const QString& name, const QString& password, const QString& repeated, Role role);
void changePassword(Connection& db, const QString& name, const QString& oldPassword, const QString& password,
                    const QString& repeated);
// Sets a new password without the old one (the command-line way back in).
void resetPassword(Connection& db, const QString& name, const QString& password, const QString& repeated);
// `actor` is the user asking (empty: none logged in); never oneself, never the last administrator.
void remove(Connection& db, const QString& name, const QString& actor);
// Ends the account's wait and clears its failed attempts.
void unlock(Connection& db, const QString& name);

// Every account, ordered by name, without its hash: name, role, created, last login,
// failed attempts in a row, and the local time its wait ends (empty when it does not wait).
QList<Row> list(Connection& db);

struct UnknownNameFailures {
    qint64 count = 0;
    QDateTime last; // UTC; invalid when there was none
};
UnknownNameFailures unknownNameFailures(Connection& db);

} // namespace Accounts

} // namespace zorv

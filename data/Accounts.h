#pragma once

#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>

#include <optional>

namespace zorv {

class Connection;
class Row;

// The program's user accounts: names, Argon2id password hashes and roles, in the
// Accounts table. No password or hash ever leaves this file except into that table.
namespace Accounts {

enum class Role { Clerk, Administrator };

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

// The table and its index, for the schema upgrade that brings them.
QStringList tableStatements(Connection::Engine engine);

// The work an Argon2id hash costs. Interactive by default; tests may lower it.
struct HashCost {
    unsigned long long operations;
    std::size_t memory;
};
HashCost interactiveCost();
HashCost hashCost();
void setHashCost(HashCost cost);

// A fresh salted hash of the password (never the same twice).
QString hash(const QString& password);
bool verify(const QString& storedHash, const QString& password);
// True when the hash was made with another cost than the current one.
bool needsRehash(const QString& storedHash);

QString roleText(Role role);

bool anyAccount(Connection& db);
std::optional<Account> find(Connection& db, const QString& name);

// The account when name and password match: its last login is recorded, its failed
// attempts reset and its hash renewed when the cost changed. Otherwise the name's
// failed attempts (if it exists) grow and nothing else tells the two cases apart.
// Runs its own transaction.
std::optional<Account> logIn(Connection& db, const QString& name, const QString& password);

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

// Every account, ordered by name, without its hash.
QList<Row> list(Connection& db);

} // namespace Accounts

} // namespace zorv

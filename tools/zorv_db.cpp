// zorv-db: the companion tool that makes and looks after the register's database file.

#include "data/Accounts.h"
#include "data/AuditLog.h"
#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/Maintenance.h"
#include "data/OpenRegister.h"
#include "data/PgConnection.h"
#include "data/Places.h"
#include "data/RegisterCopy.h"
#include "data/RegisterFile.h"
#include "data/Recordset.h"
#include "data/Retry.h"
#include "data/Row.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "register/RegisterCheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <tuple>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Printed alone for --help or -h (exit 0) and with no arguments (exit 2), and after every usage
// error below, which all exit with 2.
const char kUsage[] = R"(Usage: zorv-db COMMAND [--db PATH]

Commands:
  init          Create a new, empty, encrypted register with every table and index.
                An existing file is never overwritten. When the settings file holds
                no key, a new random key is made and written to it first.
  backup [FILE] Write a consistent copy of the register, with the same key, to the
                new file FILE. Safe while the program is running; copying the file
                by hand is not (recent changes may still be in its -wal file).
                Installed, without FILE: backups/JsbDb-<date>.db in the data folder.
  restore FILE [--yes]
                Replace the register's content with the backup FILE, which any key
                the settings record opens (a backup from before a rekey too); the
                register keeps its own key. Refused while the register is open in
                another program; the replaced content is kept as
                <register>.replaced-<date>. FILE is only read: it may be read-only.
  check         Check the file's integrity and the register's own rules (room counts,
                residents in existing rooms, no bed twice, each room's three rows).
                Prints each breach; exits with 1 when there is any. The file is only
                read: a write-protected backup is checked with --db FILE.
  keys FILE     Name the key recorded in the settings that opens FILE (the current,
                pending or a retired key); exits with 1 when none does.
  rekey         Move the register to a new random key and record it in the settings;
                the old key is kept there as a retired key for older backups.
  upgrade       Bring a file made with older engine settings or an older layout up
                to date, after copying it to <register>.before-upgrade-<date>.
  user add NAME [--role ROLE] [--admin]
                            Add an account with the role 操作员 (the default),
                            管理员 or 查询员 (--admin: 管理员).
  user passwd NAME          Set a new password for the account, without the old
                            one: the way back in when a password is lost.
  user delete NAME          Delete the account (never the last administrator).
  user unlock NAME          End the wait of an account after repeated failed
                            logins, and clear its failures.
  user list                 List the accounts: name, role, created, last login,
                            failed logins in a row, and until when it waits; then
                            the failed logins with names that do not exist.
                The password is asked twice without echo on a terminal, or read
                once from standard input when that is not a terminal. Once an
                account exists, the program asks for a login at start-up.
  copy --to CONNINFO
                Copy the register file into an empty register on a PostgreSQL
                server (made by `zorv-db init` there) in one transaction; the row
                counts are compared table by table.
  copy --from CONNINFO
                Copy a register from a server into a new file (--db PATH, made with
                the settings' key), for taking a copy home.
  audit [--from D] [--to D] [--user U] [--student S] [--room B-R]
                Write the audit trail as CSV, newest first: when (local time), account,
                desk, form or command, action, table, row, student, room, the values
                before and after (JSON). Dates are yyyy-MM-dd, both included.
  --help        Show this text.
  --version     Show the version.

Every command that writes (user, restore, rekey, upgrade, copy) leaves its rows in the
register's audit trail, in the transaction of its writes (restore and rekey of a file:
just after them). check verifies the trail's chain on the file and names the first row
changed, removed or inserted out of place.

Installed, the file is $XDG_DATA_HOME/zorv/JsbDb.db (~/.local/share/zorv/JsbDb.db)
and the settings are $XDG_CONFIG_HOME/zorv/zorv.conf (~/.config/zorv/zorv.conf),
made owner-only on first use. Run from its build folder, the file is JsbDb.db in
the current directory and the settings are the zorv.conf next to this program.
--db PATH or the ZORV_DB environment variable names another file, ZORV_CONFIG
another settings file. The key is the [database] key of the settings file.
With [database] engine = postgresql (and conninfo = ... or service = ...) in that
file, init creates the tables on the server instead and the user commands work
on the server's accounts; the password comes from ~/.pgpass or PGPASSFILE, never
from the settings file. There check checks the server's layout and the register's
rules; backup FILE writes the server's rows, read in one snapshot, to an encrypted
file made with the settings file's key (it needs one); restore FILE replaces every
row on the server in one transaction, after asking on a terminal (--yes answers
without one), and keeps the replaced rows as <register>.replaced-<date>.
)";

// Turns a refusal from the account functions into the message userCommand prints before "nothing
// was changed"; the switch covers every listed problem, so the empty string only comes back for a
// value outside them.
QString problemText(zorv::Accounts::Problem problem) {
    using P = zorv::Accounts::Problem;
    switch (problem) {
    case P::EmptyName:
        return QStringLiteral("the user name is empty");
    case P::NameTaken:
        return QStringLiteral("that user name already exists");
    case P::Mismatch:
        return QStringLiteral("the two passwords differ");
    case P::TooShort:
        // The number comes from Accounts::MinimumPasswordLength itself, so the message follows any
        // change to that constant.
        return QStringLiteral("the password needs at least %1 characters").arg(zorv::Accounts::MinimumPasswordLength);
    case P::NoSuchUser:
        return QStringLiteral("there is no such user");
    case P::WrongPassword:
        return QStringLiteral("the old password is wrong");
    case P::LastAdministrator:
        return QStringLiteral("the last administrator cannot be deleted");
    case P::Oneself:
        return QStringLiteral("an account cannot delete itself");
    }
    return {};
}

// The English role name for the "Added ..." line; like problemText, it falls back to an empty
// string only for a value not among the cases.
const char* roleWord(zorv::Accounts::Role role) {
    switch (role) {
    case zorv::Accounts::Role::Administrator:
        return "administrator";
    case zorv::Accounts::Role::Clerk:
        return "clerk";
    case zorv::Accounts::Role::Viewer:
        return "viewer";
    }
    return "";
}

// One line from standard input; without echo when it is a terminal.
QString readSecretLine(const char* prompt) {
    // Checked once here and again when restoring: the prompt, the echo change and the closing
    // newline happen only on a terminal, so input piped from a script gets no prompt text on
    // stderr.
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        // Only ECHO is cleared; line editing stays on, so Enter still ends the line. TCSAFLUSH
        // also discards anything typed before the prompt appeared.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // getline drops the line break; at end of input the line stays empty and that empty text is
    // returned.
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    const QString text = QString::fromStdString(line);
    // Overwrites the characters of the std::string once they are converted; the returned QString
    // still holds the text.
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

// The new password and its repetition: typed twice on a terminal, read once otherwise.
std::pair<QString, QString> readNewPassword() {
    // Without a terminal the one line read serves as both copies, so the two can never differ and
    // Mismatch cannot come from piped input.
    const QString password = readSecretLine("New password: ");
    if (::isatty(STDIN_FILENO) == 0)
        return {password, password};
    return {password, readSecretLine("Repeat the password: ")};
}

// Receives the words after "user" with --db and its path already removed; it strips --admin and
// --role, checks the subcommand and name, then opens the register and either lists accounts or
// makes one change inside a retried transaction. Returns 2 for usage errors, 1 when the accounts
// refuse, 0 on success.
int userCommand(QStringList words, const zorv::DatabaseSettings& settings, QTextStream& out, QTextStream& err) {
    namespace A = zorv::Accounts;
    // removeAll takes every --admin out of the list, so the flag may stand anywhere without being
    // read as the name.
    const bool admin = words.removeAll(QStringLiteral("--admin")) > 0;
    // Left empty unless --admin or --role gives one; add falls back to Clerk when it stays empty.
    std::optional<A::Role> role = admin ? std::optional(A::Role::Administrator) : std::nullopt;
    // The role is the word after --role, and both words are removed so the name lands at index 1:
    // "add ann --role 查询员" becomes [add, ann].
    if (const qsizetype at = words.indexOf(QStringLiteral("--role")); at >= 0) {
        role = A::roleFromText(words.value(at + 1));
        // Refused when the text names no role, or when --admin was given as well, since the two
        // would contradict or repeat each other.
        if (!role || admin) {
            err << "zorv-db: user: --role needs one of 管理员, 操作员, 查询员 (and no --admin)\n\n" << kUsage;
            return 2;
        }
        words.remove(at, 2);
    }
    const QString sub = words.value(0);
    const QString name = words.value(1);
    const bool needsName = sub == QStringLiteral("add") || sub == QStringLiteral("passwd") ||
                           sub == QStringLiteral("delete") || sub == QStringLiteral("unlock");
    if (!needsName && sub != QStringLiteral("list")) {
        err << "zorv-db: user needs add, passwd, delete, unlock or list\n\n" << kUsage;
        return 2;
    }
    if (needsName && name.isEmpty()) {
        err << "zorv-db: user " << sub << " needs a user name\n\n" << kUsage;
        return 2;
    }
    // Settings are checked only after the argument checks, so usage errors still exit with 2; a
    // settings error leaves as DbError, which main prints with exit 1.
    if (!settings.ok())
        throw zorv::DbError(settings.error);
    auto db = zorv::openRegister(settings);
    // One tab-separated line per account in the column order shown; the count of failed logins for
    // names that do not exist follows only when there are any.
    if (sub == QStringLiteral("list")) {
        for (const zorv::Row& row : A::list(*db))
            out << row.text(A::NameColumn) << '\t' << row.text(A::RoleColumn) << '\t' << row.text(A::CreatedColumn)
                << '\t' << row.text(A::LastLoginColumn) << '\t' << row.text(A::FailuresColumn) << '\t'
                << row.text(A::WaitUntilColumn) << Qt::endl;
        const A::UnknownNameFailures unknown = A::unknownNameFailures(*db);
        if (unknown.count > 0)
            out << "Failed logins with names that do not exist: " << unknown.count << ", the last at "
                << unknown.last.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << Qt::endl;
        return 0;
    }
    // Read before the transaction starts: no lock is held while somebody types, and a
    // change another desk collided with runs again without asking twice.
    QString password;
    QString repeated;
    if (sub == QStringLiteral("add") || sub == QStringLiteral("passwd"))
        std::tie(password, repeated) = readNewPassword();
    try {
        // Set inside the retried body, since another desk may add an account between tries; the
        // closing message then reports the first account as administrator whatever role was asked.
        bool first = false;
        // runRetrying may call the body more than once after a collision, which is why the
        // password is read before it and every value it sets is set again on each run.
        zorv::runRetrying(*db, [&] {
            zorv::Transaction tx(*db);
            // Lives as long as the transaction, so the audit rows of the change are written with
            // it and labelled with the command, e.g. "user add".
            const zorv::AuditLog::Recording recording(*db, zorv::AuditLog::CommandSource, u"user "_s + sub);
            if (sub == QStringLiteral("delete")) {
                A::remove(*db, name, {});
            } else if (sub == QStringLiteral("unlock")) {
                A::unlock(*db, name);
            } else if (sub == QStringLiteral("add")) {
                first = !A::anyAccount(*db);
                A::add(*db, name, password, repeated, role.value_or(A::Role::Clerk));
            } else {
                A::resetPassword(*db, name, password, repeated);
            }
            // Commit is the body's last step, so a refusal thrown by any account function never
            // reaches it.
            tx.commit();
        });
        // Reached only after the body ran to its commit, so each message describes a change that
        // was made.
        if (sub == QStringLiteral("delete"))
            out << "Deleted user " << name << Qt::endl;
        else if (sub == QStringLiteral("unlock"))
            out << "Unlocked " << name << Qt::endl;
        else if (sub == QStringLiteral("add"))
            out << "Added " << roleWord(first ? A::Role::Administrator : role.value_or(A::Role::Clerk)) << ' ' << name
                << Qt::endl;
        else
            out << "Set a new password for " << name << Qt::endl;
        return 0;
    } catch (const A::Refused& refused) {
        err << "zorv-db: user " << sub << ": " << problemText(refused.problem) << "; nothing was changed" << Qt::endl;
        return 1;
    }
}

// One CSV field: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString& text) {
    // Plain text is returned as it is. Otherwise quotes are doubled and the whole is quoted: a,b
    // becomes "a,b" and say "hi" becomes "say ""hi""".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
}

// Reads option/value pairs from args, which still starts with "audit" at index 0, then writes a
// header line and one CSV line per audit row matching the filter, inside one read transaction.
int auditCommand(const QStringList& args, const zorv::DatabaseSettings& settings, QTextStream& out, QTextStream& err) {
    zorv::AuditLog::Filter filter;
    // Steps by two, so every option must be followed by its value; --db is stepped over here too,
    // its path already taken by the settings.
    for (qsizetype i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        const QString value = args.value(i + 1);
        // Parsed for every pair but used only by --from and --to; for the other options an invalid
        // date is ignored.
        const QDate date = QDate::fromString(value, Qt::ISODate);
        const bool isDate = option == u"--from"_s || option == u"--to"_s;
        // A last option without a value, or a --from or --to value that is not a valid yyyy-MM-dd
        // date, ends with the usage text and exit 2.
        if (i + 1 >= args.size() || (isDate && !date.isValid())) {
            err << "zorv-db: audit: " << option << " needs a " << (isDate ? "date yyyy-MM-dd" : "value") << "\n\n"
                << kUsage;
            return 2;
        }
        if (option == u"--from"_s)
            filter.from = date;
        else if (option == u"--to"_s)
            filter.to = date;
        else if (option == u"--user"_s)
            filter.user = value;
        else if (option == u"--student"_s)
            filter.student = value;
        else if (option == u"--room"_s)
            filter.room = value;
        else if (option != u"--db"_s) {
            err << "zorv-db: audit: unknown option " << option << "\n\n" << kUsage;
            return 2;
        }
    }
    // As in userCommand, argument errors come first; a settings error becomes a DbError for main.
    if (!settings.ok())
        throw zorv::DbError(settings.error);
    auto db = zorv::openRegister(settings);
    // Every row and the header come from this one read transaction, committed only after all
    // output has been written and flushed.
    zorv::Transaction reading(*db, zorv::Transaction::Read);
    const QStringList columns = zorv::AuditLog::shownColumns();
    out << columns.join(u',') << '\n';
    // The time column is turned into local time on output; when shownColumns has no such column,
    // indexOf gives -1 and no column matches.
    const int time = int(columns.indexOf(zorv::AuditLog::Time));
    for (zorv::Recordset rs(*db, zorv::AuditLog::select(filter)); !rs.eof(); rs.moveNext()) {
        QStringList fields;
        for (int i = 0; i < columns.size(); ++i)
            fields.append(csvField(i == time ? zorv::AuditLog::localTime(rs.value(i).toText()) : rs.value(i).toText()));
        out << fields.join(u',') << '\n';
    }
    out.flush();
    reading.commit();
    return 0;
}

} // namespace

// Exit codes: 0 on success, 1 when a command fails or check finds breaches, 2 for usage errors and
// unknown commands.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // mid(1) drops the program name, so args[0] is the command and --help, -h or --version count
    // anywhere after it.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << kUsage;
        return args.isEmpty() ? 2 : 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        out << "zorv-db " << ZORV_VERSION << Qt::endl;
        return 0;
    }
    const QString command = args.first();
    // Gets the whole argument list so it can find --db itself; the environment and the program's
    // folder decide the default file and settings paths.
    const auto settings = zorv::DatabaseSettings::resolve(args, QProcessEnvironment::systemEnvironment(),
                                                          QCoreApplication::applicationDirPath());
    // The file argument of backup, restore and keys: the first word after the command that
    // is not --db's nor an option.
    QString file;
    // "restore --db other.db old.db --yes" yields old.db: --db and its path are stepped over and
    // --yes is skipped. The word is worked out for every command but used only by backup, restore
    // and keys.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--db")) {
            ++i;
            continue;
        }
        if (args.at(i) == QStringLiteral("--yes"))
            continue;
        file = args.at(i);
        break;
    }
    namespace M = zorv::Maintenance;
    // Only an installed setup has a backup folder; there backup without FILE gets a name like
    // JsbDb-yyyyMMdd-HHmmss.db built from the local time, so repeated backups do not collide.
    if (command == QStringLiteral("backup") && file.isEmpty() && !settings.backupFolder.isEmpty())
        file = QDir(settings.backupFolder)
                   .filePath(QStringLiteral("JsbDb-%1.db")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // Every DbError thrown by the commands below ends at the catch at the end with exit 1.
    try {
        // Checked before the file init below, which also matches "init", so a server setup never
        // creates a local file.
        if (command == QStringLiteral("init") && settings.onServer) {
            if (!settings.ok())
                throw zorv::DbError(settings.error);
            // Run at every start by scripts/run.sh: a register already there is left as it is.
            const auto server = zorv::PgConnection::connect(settings.conninfo);
            // The version before the upgrade tells creating the tables (0) from upgrading them; an
            // upgrade count of 0 means the layout already matched.
            const int before = server->schemaVersion();
            if (zorv::Schema::upgrade(*server, QStringLiteral("upgrade")) == 0)
                out << "The register's tables are already on the server; nothing was changed" << Qt::endl;
            else if (before == 0)
                out << "Created the register's tables on the server" << Qt::endl;
            else
                out << "Upgraded the register's tables on the server to layout version " << zorv::Schema::version()
                    << Qt::endl;
            return 0;
        }
        if (command == QStringLiteral("copy")) {
            const qsizetype to = args.indexOf(QStringLiteral("--to"));
            const qsizetype from = args.indexOf(QStringLiteral("--from"));
            // The connection string is the word after whichever flag is present; giving both,
            // neither, or a flag as the last word is a usage error.
            const qsizetype at = to >= 0 ? to : from;
            if (at < 0 || at + 1 >= args.size() || (to >= 0 && from >= 0)) {
                err << "zorv-db: copy needs --to CONNINFO or --from CONNINFO\n\n" << kUsage;
                return 2;
            }
            // Both directions need the file engine's settings, since its file is one end of the
            // copy.
            if (!settings.ok() || settings.onServer)
                throw zorv::DbError(settings.ok() ? QStringLiteral("copy works from the settings of the file engine")
                                                  : settings.error);
            auto server = zorv::PgConnection::connect(args.at(at + 1));
            QStringList lines;
            if (to >= 0) {
                // Opened for inspection to be read from; with --from a new file is made and opened
                // to be written to instead.
                auto file = zorv::RegisterFile::open(settings, zorv::RegisterFile::Purpose::Inspect).connection;
                lines = zorv::copyRegister(*file, *server, {.auditAs = u"copy"_s});
            } else {
                zorv::RegisterFile::create(settings.path, settings.key);
                try {
                    auto file = zorv::RegisterFile::open(settings).connection;
                    lines = zorv::copyRegister(*server, *file, {.auditAs = u"copy"_s});
                } catch (...) {
                    QFile::remove(settings.path); // made just now: nothing half copied stays
                    throw;
                }
            }
            for (const QString& line : lines)
                out << line << Qt::endl;
            // copyRegister returns one line per table, so the count of lines is the count of
            // tables.
            out << "Copied " << lines.size() << " tables" << Qt::endl;
            return 0;
        }
        if (command == QStringLiteral("init")) {
            // True when init made a new key and wrote it to the settings file, which the message
            // then asks the user to keep with every backup.
            const bool newKey = M::init(settings);
            out << "Created " << settings.path << Qt::endl;
            if (newKey)
                out << "A new key was written to " << settings.configPath
                    << ": keep that file (readable by this account only) with every backup." << Qt::endl;
            return 0;
        }
        // What the messages call the register.
        const QString where = settings.onServer ? QStringLiteral("the register on the server") : settings.path;
        if (command == QStringLiteral("check")) {
            // Exits with 1 when any breach is printed, so scripts can test the result.
            const QStringList breaches = M::check(settings, zorv::registerBreaches);
            for (const QString& line : breaches)
                out << line << Qt::endl;
            out << where << (breaches.isEmpty() ? ": sound" : ": breaches found") << Qt::endl;
            return breaches.isEmpty() ? 0 : 1;
        }
        if (command == QStringLiteral("backup") || command == QStringLiteral("restore") ||
            command == QStringLiteral("keys")) {
            // backup has already been given a default name where a backup folder exists; on other
            // setups, and for restore and keys, a missing file is a usage error.
            if (file.isEmpty()) {
                err << "zorv-db: " << command << " needs a file name\n\n" << kUsage;
                return 2;
            }
            if (command == QStringLiteral("keys")) {
                // Empty when no recorded key opens the file; otherwise the text naming that key,
                // used in the message.
                const QString role = M::keyOpening(settings, file);
                if (role.isEmpty()) {
                    err << "zorv-db: keys: no key recorded in " << settings.configPath << " opens " << file << Qt::endl;
                    return 1;
                }
                out << file << ": opens with the " << role << Qt::endl;
                return 0;
            }
            if (command == QStringLiteral("backup")) {
                // The folder is made private only when the file lands under the backup folder; a
                // backup written elsewhere leaves its folder as it is.
                if (!settings.backupFolder.isEmpty() && file.startsWith(settings.backupFolder + QLatin1Char('/')))
                    if (const QString why = zorv::Places::makePrivateFolder(settings.backupFolder); !why.isEmpty())
                        throw zorv::DbError(why);
                M::backup(settings, file);
                out << "Backed up " << where << " to " << file << Qt::endl;
                return 0;
            }
            // Only a restore on the server asks; a file restore goes ahead and keeps the replaced
            // content aside.
            if (settings.onServer && !args.contains(QStringLiteral("--yes"))) {
                if (::isatty(STDIN_FILENO) == 0) {
                    err << "zorv-db: restore: replacing the register on the server needs --yes when not asked on a "
                           "terminal; nothing was changed"
                        << Qt::endl;
                    return 2;
                }
                err << "Replace every row of the register on the server with " << file << "? [y/N] " << Qt::flush;
                std::string answer;
                std::getline(std::cin, answer);
                // Only y or yes, in any case and with spaces around, confirms; an empty answer or
                // end of input refuses with exit 1.
                const QString a = QString::fromStdString(answer).trimmed().toLower();
                if (a != QStringLiteral("y") && a != QStringLiteral("yes")) {
                    err << "zorv-db: restore: not confirmed; nothing was changed" << Qt::endl;
                    return 1;
                }
            }
            // Returns the path where the replaced content was kept, which the message names.
            const QString kept = M::restore(settings, file);
            out << "Restored " << where << " from " << file << "; the replaced content is in " << kept << Qt::endl;
            return 0;
        }
        if (command == QStringLiteral("rekey")) {
            M::rekey(settings);
            out << "Moved " << settings.path << " to a new key, recorded in " << settings.configPath << Qt::endl;
            return 0;
        }
        if (command == QStringLiteral("user")) {
            QStringList words; // the words after the command, without --db and its path
            for (qsizetype i = 1; i < args.size(); ++i) {
                if (args.at(i) == QStringLiteral("--db"))
                    ++i;
                else
                    words.append(args.at(i));
            }
            return userCommand(words, settings, out, err);
        }
        // auditCommand gets the full list, command included, and steps over --db itself.
        if (command == QStringLiteral("audit"))
            return auditCommand(args, settings, out, err);
        if (command == QStringLiteral("upgrade")) {
            // Each line M::upgrade returns is printed as it is.
            for (const QString& line : M::upgrade(settings))
                out << line << Qt::endl;
            return 0;
        }
    } catch (const zorv::DbError& e) {
        err << "zorv-db: " << command << ": " << e.message() << Qt::endl;
        return 1;
    }
    // Reached only when the command matched none of the branches above, each of which returns.
    err << "zorv-db: unknown command " << command << "\n\n" << kUsage;
    return 2;
}

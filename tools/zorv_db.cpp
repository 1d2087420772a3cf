// zorv-db: the companion tool that makes and looks after the register's database file.

#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/SqliteConnection.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char kUsage[] = R"(Usage: zorv-db COMMAND [--db PATH]

Commands:
  init      Create a new, empty, encrypted database with every table and index of
            the register. An existing file is never overwritten.
  --help    Show this text.

The file is JsbDb.db in the current directory unless --db PATH or the ZORV_DB
environment variable names another. The database key is the [database] key of
the settings file named by ZORV_CONFIG, else of zorv.conf next to this program.
)";

int init(const zorv::DatabaseSettings& settings, QTextStream& out, QTextStream& err) {
    try {
        zorv::SqliteConnection::create(settings.path, settings.key);
    } catch (const zorv::DbError& e) {
        err << "zorv-db: cannot create " << settings.path << ": " << e.message() << Qt::endl;
        return 1;
    }
    out << "Created " << settings.path << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << kUsage;
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.first();
    const auto settings = zorv::DatabaseSettings::resolve(args, QProcessEnvironment::systemEnvironment(),
                                                          QCoreApplication::applicationDirPath());
    if (!settings.ok()) {
        err << "zorv-db: " << settings.error << Qt::endl;
        return 2;
    }
    if (command == QStringLiteral("init"))
        return init(settings, out, err);
    err << "zorv-db: unknown command " << command << "\n\n" << kUsage;
    return 2;
}

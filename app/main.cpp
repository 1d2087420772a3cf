/*
 * Starts the Qt application, resolves the database settings from the command-line arguments, the
 * environment and the executable's directory, and opens the SQLite connection before any window is
 * shown. Any failure ends the program with exit code 1 after a warning box.
 */
#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/SqliteConnection.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto settings = zorv::DatabaseSettings::resolve(QApplication::arguments(),
                                                          QProcessEnvironment::systemEnvironment(),
                                                          QApplication::applicationDirPath());
    std::unique_ptr<zorv::SqliteConnection> connection;
    try {
        if (!settings.ok())
            throw zorv::DbError(settings.error);
        connection = zorv::SqliteConnection::open(settings.path, settings.key);
    } catch (const zorv::DbError& e) {
        QMessageBox::warning(nullptr, QStringLiteral("ZORV"),
                             QStringLiteral("连接数据库失败!\r\n错误信息:%1").arg(e.message()));
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("禾岫宿舍管理系统V2.8"));
    window.showMaximized();
    return QApplication::exec();
}

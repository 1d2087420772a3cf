#pragma once

#include "data/SqliteConnection.h"

#include <QTemporaryDir>

#include <memory>

class QApplication;

// The one application object of the benchmark program (made in main).
QApplication& benchApp();

// An encrypted register with `residents` rows in StudentInfo, shared by the benchmarks.
class BenchDatabase {
public:
    static constexpr int kResidents = 100'000;
    // A raw key made for the run, as `zorv-db init` makes them.
    static QString key();
    static BenchDatabase& instance();

    zorv::SqliteConnection& connection() { return *m_db; }
    QString path() const { return m_path; }
    static QString studentNumber(int i) { return QStringLiteral("2004%1").arg(i, 6, 10, QLatin1Char('0')); }

private:
    BenchDatabase();
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<zorv::SqliteConnection> m_db;
};

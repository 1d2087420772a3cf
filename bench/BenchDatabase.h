#pragma once

#include "data/SqliteConnection.h"

#include <QTemporaryDir>

#include <memory>

class QApplication;

// The one application object of the benchmark program (made in main).
QApplication& benchApp();

// A short run that only proves every benchmark works (ZORV_BENCH_SMOKE=1, as CI runs
// them): the few whose single run would take minutes in a checking build take less work.
bool smokeRun();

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

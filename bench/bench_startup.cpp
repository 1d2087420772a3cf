// Start-up: the time the program takes beyond its 2-second picture until its main
// window has painted, against an empty main window shown and painted. Run with
// QT_QPA_PLATFORM=offscreen.

#include "bench/BenchDatabase.h"

#include "data/DatabaseSettings.h"
#include "data/Maintenance.h"
#include "shell/CZORVApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_StartupBeyondPicture(benchmark::State& state) {
    benchApp();
    QTemporaryDir dir;
    const QString config = dir.filePath(u"zorv.conf"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write("[database]\n") < 0)
        return state.SkipWithError("cannot write the settings");
    file.close();
    QProcessEnvironment env;
    env.insert(u"ZORV_CONFIG"_s, config);
    const QStringList args = {u"zorv"_s, u"--db"_s, dir.filePath(u"JsbDb.db"_s)};
    zorv::Maintenance::init(zorv::DatabaseSettings::resolve(args, env));
    for (auto _ : state) {
        zorv::CZORVApp app({args, env, dir.path()});
        QElapsedTimer clock;
        clock.start();
        if (!app.InitInstance())
            return state.SkipWithError("start-up failed");
        QApplication::processEvents(); // the first paint
        const double beyond = double(clock.nsecsElapsed()) / 1e9 - zorv::CZORVApp::StartupPictureMs / 1000.0;
        state.SetIterationTime(std::max(beyond, 0.0));
    }
}
BENCHMARK(BM_StartupBeyondPicture)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StartupEmptyWindow(benchmark::State& state) {
    benchApp();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QMainWindow window;
        window.showMaximized();
        QApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_StartupEmptyWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Start-up: the time the program takes beyond its 2-second picture until its main
// window has painted, on an empty register and on a big one (the difference is what the
// register's size costs), against an empty main window shown and painted. Run with
// QT_QPA_PLATFORM=offscreen.

#include "bench/BenchDatabase.h"
#include "bench/RawHandle.h"

#include "data/DatabaseSettings.h"
#include "data/Maintenance.h"
#include "data/RegisterState.h"
#include "data/SqliteConnection.h"
#include "shell/CZORVApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The register started with: a new empty one, the shared one of BenchDatabase::kResidents
// residents, that one after an unclean end (its full check then runs in the background),
// or one of a million residents.
enum class StartupRegister { Empty, Big, BigAfterUncleanEnd, Million };

constexpr int kMillion = 1'000'000;

// A register of a million residents, made once through the raw engine (the program's
// own inserts would only take longer to the same end).
QString millionRegister() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"million.db"_s);
        zorv::SqliteConnection::create(file, BenchDatabase::key());
        RawRegister raw(file, BenchDatabase::key());
        raw.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < kMillion; ++i) {
            sqlite3_stmt* s = raw("insert into StudentInfo (学号, 姓名, 性别, 年制, 年度, 班级, 所属学院, 联系电话, "
                                  "入住日期, 栋号, 房间号码, 床位号码, 住宿费用) values "
                                  "(?, ?, '男', '4', '2004', '计1', '信息学院', '5186688', '2005-09-01', ?, ?, ?, 880)");
            const int room = i / 8;
            const QByteArray no = QByteArray::number(3000000000LL + i), name = "学生" + QByteArray::number(i),
                             building = QByteArray::number(room / 100), roomNo = QByteArray::number(room % 100 + 100),
                             bed = QByteArray::number(i % 8 + 1);
            int at = 0;
            for (const QByteArray* text : {&no, &name, &building, &roomNo, &bed})
                sqlite3_bind_text(s, ++at, text->constData(), int(text->size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(raw.handle()));
        }
        raw.commit();
        return file;
    }();
    return path;
}

void BM_StartupBeyondPicture(benchmark::State& state) {
    benchApp();
    const auto which = StartupRegister(state.range(0));
    QTemporaryDir dir;
    const QString config = dir.filePath(u"zorv.conf"_s);
    QFile file(config);
    const QByteArray key = which == StartupRegister::Empty ? QByteArray() : "key=" + BenchDatabase::key().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write("[database]\n" + key + "\n") < 0)
        return state.SkipWithError("cannot write the settings");
    file.close();
    // Owner-only, as the program expects its settings (else a warning box waits for an answer).
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcessEnvironment env;
    env.insert(u"ZORV_CONFIG"_s, config);
    const QString path = which == StartupRegister::Empty     ? dir.filePath(u"JsbDb.db"_s)
                         : which == StartupRegister::Million ? millionRegister()
                                                             : BenchDatabase::instance().path();
    const QStringList args = {u"zorv"_s, u"--db"_s, path};
    if (which == StartupRegister::Empty)
        zorv::Maintenance::init(zorv::DatabaseSettings::resolve(args, env));
    {
        // One run first, untimed: it leaves the state a run that ended cleanly leaves.
        zorv::CZORVApp app({args, env, dir.path()});
        if (!app.InitInstance())
            return state.SkipWithError("start-up failed");
        app.ExitInstance();
    }
    for (auto _ : state) {
        if (which == StartupRegister::BigAfterUncleanEnd)
            QFile::remove(zorv::RegisterState::pathFor(path));
        zorv::CZORVApp app({args, env, dir.path()});
        QElapsedTimer clock;
        clock.start();
        if (!app.InitInstance())
            return state.SkipWithError("start-up failed");
        QApplication::processEvents(); // the first paint
        const double beyond = double(clock.nsecsElapsed()) / 1e9 - zorv::CZORVApp::StartupPictureMs / 1000.0;
        state.SetIterationTime(std::max(beyond, 0.0));
        app.ExitInstance(); // untimed: waits for a background check
    }
    state.SetLabel(which == StartupRegister::Empty     ? "empty register"
                   : which == StartupRegister::Big     ? "100000 residents"
                   : which == StartupRegister::Million ? "1000000 residents"
                                                       : "100000 residents, after an unclean end");
}
BENCHMARK(BM_StartupBeyondPicture)
    ->Arg(int(StartupRegister::Empty))
    ->Arg(int(StartupRegister::Big))
    ->Arg(int(StartupRegister::BigAfterUncleanEnd))
    ->Arg(int(StartupRegister::Million))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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

#include "data/DbError.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "register/CheckIn.h"
#include "register/CheckOut.h"
#include "register/Refusal.h"
#include "register/Transfer.h"
#include "tests/forms/FormKit.h"

#include <QDate>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;
using namespace formtest;

namespace {

const QString BedTaken = u"您输入的床位号码已经被占用，请查询后再分配！"_s;
const QString Full = u"您选择的房间已经住满，请选择其他房间入住！"_s;

constexpr int Workers = 8;
constexpr int Rooms = 50;
constexpr int Capacity = 4;
constexpr int Beds = Rooms * Capacity;

const QString NoSuchNumber = u"您输入的学号不存在，请重新输入！"_s;
const QString NoSuchStudent = u"您输入的学生不存在或者学号与姓名不匹配，请核实后再操作！"_s;

QString roomOf(int slot) {
    return QString::number(101 + slot / Capacity);
}

// Runs one action as a form does: one retrying write transaction, rolled back when
// refused. Returns the refusal's text, if any.
std::optional<QString> act(zorv::Connection& db, const std::function<void()>& action) {
    std::optional<QString> refused;
    zorv::runRetrying(db, [&] {
        refused.reset();
        zorv::Transaction tx(db);
        try {
            action();
        } catch (zorv::Refusal& r) {
            refused = std::move(r.text);
        }
        if (refused)
            tx.rollback();
        else
            tx.commit();
    });
    return refused;
}

// Runs `body` on `desks` threads at once, each with a connection of its own, and returns
// the database failures they met.
QStringList runDesks(TestDatabase& db, int desks, const std::function<void(int, zorv::Connection&)>& body) {
    QMutex lock;
    QStringList failures;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int w = 0; w < desks; ++w) {
        threads.push_back(std::unique_ptr<QThread>(QThread::create([&, w] {
            try {
                const auto conn = db.connectAgain();
                body(w, *conn);
            } catch (const zorv::DbError& e) {
                const QMutexLocker locked(&lock);
                failures.append(e.message());
            }
        })));
        threads.back()->start();
    }
    for (const auto& t : threads)
        t->wait();
    return failures;
}

// Rooms whose stored counts are not their residents.
const QString CountsAdrift = u"select count(*) from NumRoom N where 入住人数 <> (select count(*) from StudentInfo S "
                             u"where S.栋号 = N.栋号 and S.房间号码 = N.房间号码) or 空缺人数 <> 可住人数 - 入住人数"_s;

} // namespace

// Several desks, each with its own connection, check students into the same beds at
// once through the same retrying transaction as a form's action.
class TestConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkInsRaceForTheSameBeds();
    void transfersAndCheckOutsKeepTheCounts();
};

void TestConcurrency::checkInsRaceForTheSameBeds() {
    TestDatabase db;
    for (int r = 0; r < Rooms; ++r)
        addRoom(db.connection(), u"1"_s, roomOf(r * Capacity), Capacity);

    QMutex lock;
    QStringList refusals;
    std::atomic<int> done{0};
    const QStringList failures = runDesks(db, Workers, [&](int w, zorv::Connection& conn) {
        // Every desk tries every bed once, starting at a different one.
        for (int i = 0; i < Beds; ++i) {
            const int slot = (i + w * 25) % Beds;
            const zorv::Row student{{u"学号"_s, u"%1%2"_s.arg(w).arg(i, 4, 10, QLatin1Char('0'))},
                                    {u"姓名"_s, u"学生"_s},
                                    {u"栋号"_s, u"1"_s},
                                    {u"房间号码"_s, roomOf(slot)},
                                    {u"床位号码"_s, QString::number(slot % Capacity + 1)},
                                    {u"住宿费用"_s, 880.0}};
            const std::optional<QString> refused = act(conn, [&] { zorv::checkIn(conn, student); });
            if (refused) {
                const QMutexLocker locked(&lock);
                refusals.append(*refused);
            } else {
                ++done;
            }
        }
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));
    QCOMPARE(done.load(), Beds);
    QCOMPARE(refusals.size(), Workers * Beds - Beds);
    for (const QString& text : std::as_const(refusals))
        QVERIFY2(text == BedTaken || text == Full, qPrintable(text));
    QCOMPARE(db.count(u"StudentInfo"_s), qint64{Beds});
    // No bed twice, and every room's counts are its residents.
    QCOMPARE(db.column(u"select count(*) from (select distinct 栋号, 房间号码, 床位号码 from StudentInfo) b"_s),
             QStringList{QString::number(Beds)});
    QCOMPARE(db.column(CountsAdrift), QStringList{u"0"_s});
    QCOMPARE(db.column(u"select count(*) from RoomClear where 是否入住 <> '是'"_s), QStringList{u"0"_s});
}

// Desks move residents between a few crowded rooms, check them out and check new ones in,
// all at once: whatever wins, the counts stay those of the residents, and every student
// is either a resident or checked out, once.
void TestConcurrency::transfersAndCheckOutsKeepTheCounts() {
    constexpr int Desks = 6;
    constexpr int Steps = 30;
    constexpr int Crowded = 6; // rooms of Capacity beds, half full to begin with
    TestDatabase db;
    QStringList initial;
    for (int r = 0; r < Crowded; ++r) {
        const QString room = roomOf(r * Capacity);
        addRoom(db.connection(), u"1"_s, room, Capacity, Capacity / 2);
        for (int b = 1; b <= Capacity / 2; ++b) {
            initial.append(u"R%1%2"_s.arg(room).arg(b));
            db.connection().insert(u"StudentInfo"_s, {u"学号"_s, u"姓名"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
                                   {initial.last(), u"学生"_s, u"1"_s, room, QString::number(b)});
        }
    }

    enum Kind { Move, Leave, Arrive };
    struct Outcome {
        Kind kind;
        QString student;
        std::optional<QString> refusal;
    };
    std::vector<std::vector<Outcome>> outcomes(Desks);
    QMutex lock;
    QStringList known = initial;
    const QStringList failures = runDesks(db, Desks, [&](int w, zorv::Connection& conn) {
        QRandomGenerator random(quint32(w + 1));
        for (int i = 0; i < Steps; ++i) {
            const QString room = roomOf(int(random.bounded(Crowded)) * Capacity);
            const QString bed = QString::number(random.bounded(1, Capacity + 1));
            // A day of its own for each move: one move a day is the rules' own limit.
            const QString day = QDate(2005, 1, 1).addDays(w * Steps + i).toString(Qt::ISODate);
            // Someone who was there at the start or whom a desk checked in; maybe gone since.
            const QString someone = [&] {
                const QMutexLocker locked(&lock);
                return known.at(int(random.bounded(known.size())));
            }();
            // Moves half the time, so that some get through among the refusals.
            const quint32 roll = random.bounded(4);
            const Kind kind = roll < 2 ? Move : (roll == 2 ? Leave : Arrive);
            Outcome& done = outcomes[w].emplace_back(Outcome{kind, someone, {}});
            switch (kind) {
            case Move:
                done.refusal = act(conn, [&] {
                    zorv::transfer(conn, {{u"学号"_s, someone},
                                          {u"姓名"_s, u"学生"_s},
                                          {u"调换日期"_s, day},
                                          {u"现栋号"_s, u"1"_s},
                                          {u"现房间号"_s, room},
                                          {u"现床位号"_s, bed}});
                });
                break;
            case Leave:
                done.refusal = act(conn, [&] {
                    zorv::checkout::checkOut(conn,
                                             {{u"学号"_s, someone},
                                              {u"姓名"_s, u"学生"_s},
                                              {u"迁出日期"_s, day},
                                              {u"迁出原因"_s, u"毕业"_s}},
                                             true);
                });
                break;
            case Arrive:
                done.student = u"N%1%2"_s.arg(w).arg(i);
                done.refusal = act(conn, [&] {
                    zorv::checkIn(conn, {{u"学号"_s, done.student},
                                         {u"姓名"_s, u"学生"_s},
                                         {u"栋号"_s, u"1"_s},
                                         {u"房间号码"_s, room},
                                         {u"床位号码"_s, bed},
                                         {u"住宿费用"_s, 880.0}});
                });
                if (!done.refusal) {
                    const QMutexLocker locked(&lock);
                    known.append(done.student);
                }
                break;
            }
        }
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));

    const std::map<Kind, QStringList> allowed = {
        {Move, {NoSuchNumber, BedTaken, Full}}, {Leave, {NoSuchStudent}}, {Arrive, {BedTaken, Full}}};
    std::map<Kind, int> succeeded;
    std::set<QString> expectedResidents(initial.cbegin(), initial.cend());
    std::set<QString> expectedLeft;
    std::map<QString, int> moves;
    for (const auto& desk : outcomes) {
        for (const Outcome& o : desk) {
            if (o.refusal) {
                QVERIFY2(allowed.at(o.kind).contains(*o.refusal), qPrintable(o.student + u": "_s + *o.refusal));
                continue;
            }
            ++succeeded[o.kind];
            if (o.kind == Arrive)
                expectedResidents.insert(o.student);
            else if (o.kind == Leave)
                expectedLeft.insert(o.student);
            else
                ++moves[o.student];
        }
    }
    // Each kind got through often enough for the race to mean something.
    for (const Kind kind : {Move, Leave, Arrive})
        QVERIFY2(succeeded[kind] >= 5, qPrintable(u"kind %1 succeeded %2 times"_s.arg(int(kind)).arg(succeeded[kind])));

    // Every student checked out once is in StudentQian; every other one is a resident.
    QCOMPARE(int(expectedLeft.size()), succeeded[Leave]);
    for (const QString& student : expectedLeft)
        QVERIFY(expectedResidents.erase(student) == 1);
    const QStringList residents = db.column(u"select 学号 from StudentInfo"_s);
    const QStringList left = db.column(u"select 学号 from StudentQian"_s);
    QCOMPARE(std::set<QString>(residents.cbegin(), residents.cend()), expectedResidents);
    QCOMPARE(qsizetype(expectedResidents.size()), residents.size());
    QCOMPARE(std::set<QString>(left.cbegin(), left.cend()), expectedLeft);
    QCOMPARE(qsizetype(expectedLeft.size()), left.size());

    // A resident keeps the moves that succeeded; a student who left, none.
    for (const QString& student : db.column(u"select 学号 from ExchangeRoom"_s)) {
        QVERIFY2(expectedResidents.count(student) == 1, qPrintable(student));
        QVERIFY2(--moves[student] >= 0, qPrintable(student));
    }
    for (const auto& [student, missing] : moves)
        QVERIFY2(missing == 0 || expectedLeft.count(student) == 1, qPrintable(student));
    // A resident who moved sits in the bed of one of the moves.
    QCOMPARE(db.column(u"select count(*) from StudentInfo S where exists (select 1 from ExchangeRoom E where "
                       u"E.学号 = S.学号) and not exists (select 1 from ExchangeRoom E where E.学号 = S.学号 and "
                       u"E.现栋号 = S.栋号 and E.现房间号 = S.房间号码 and E.现床位号 = S.床位号码)"_s),
             QStringList{u"0"_s});

    // No bed twice, and every room's counts are its residents.
    QCOMPARE(db.column(u"select count(*) from (select distinct 栋号, 房间号码, 床位号码 from StudentInfo) b"_s),
             QStringList{QString::number(residents.size())});
    QCOMPARE(db.column(CountsAdrift), QStringList{u"0"_s});
    QCOMPARE(db.column(u"select sum(入住人数) from NumRoom"_s), QStringList{QString::number(residents.size())});
}

QTEST_MAIN(TestConcurrency)
#include "test_concurrency.moc"

#include "data/DbError.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "forms/residence/CheckIn.h"
#include "tests/forms/FormKit.h"
#include "ui/common/Refusal.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;

namespace {

const QString BedTaken = u"您输入的床位号码已经被占用，请查询后再分配！"_s;
const QString Full = u"您选择的房间已经住满，请选择其他房间入住！"_s;

constexpr int Workers = 8;
constexpr int Rooms = 50;
constexpr int Capacity = 4;
constexpr int Beds = Rooms * Capacity;

QString roomOf(int slot) {
    return QString::number(101 + slot / Capacity);
}

} // namespace

// Several desks, each with its own connection, check students into the same beds at
// once through the same retrying transaction as a form's action.
class TestConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkInsRaceForTheSameBeds();
};

void TestConcurrency::checkInsRaceForTheSameBeds() {
    TestDatabase db;
    for (int r = 0; r < Rooms; ++r)
        addRoom(db.connection(), u"1"_s, roomOf(r * Capacity), Capacity);

    QMutex lock;
    QStringList refusals;
    QStringList failures;
    std::atomic<int> done{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int w = 0; w < Workers; ++w) {
        threads.push_back(std::unique_ptr<QThread>(QThread::create([&, w] {
            try {
                const auto conn = db.connectAgain();
                // Every desk tries every bed once, starting at a different one.
                for (int i = 0; i < Beds; ++i) {
                    const int slot = (i + w * 25) % Beds;
                    const zorv::Row student{{u"学号"_s, u"%1%2"_s.arg(w).arg(i, 4, 10, QLatin1Char('0'))},
                                            {u"姓名"_s, u"学生"_s},
                                            {u"栋号"_s, u"1"_s},
                                            {u"房间号码"_s, roomOf(slot)},
                                            {u"床位号码"_s, QString::number(slot % Capacity + 1)},
                                            {u"住宿费用"_s, 880.0}};
                    std::optional<zorv::Refusal> refused;
                    zorv::runRetrying(*conn, [&] {
                        refused.reset();
                        zorv::Transaction tx(*conn);
                        try {
                            zorv::checkIn(*conn, student);
                        } catch (zorv::Refusal& r) {
                            refused = std::move(r);
                        }
                        if (refused)
                            tx.rollback();
                        else
                            tx.commit();
                    });
                    if (refused) {
                        const QMutexLocker locked(&lock);
                        refusals.append(refused->text);
                    } else {
                        ++done;
                    }
                }
            } catch (const zorv::DbError& e) {
                const QMutexLocker locked(&lock);
                failures.append(e.message());
            }
        })));
        threads.back()->start();
    }
    for (const auto& t : threads)
        t->wait();

    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));
    QCOMPARE(done.load(), Beds);
    QCOMPARE(refusals.size(), Workers * Beds - Beds);
    for (const QString& text : std::as_const(refusals))
        QVERIFY2(text == BedTaken || text == Full, qPrintable(text));
    QCOMPARE(db.count(u"StudentInfo"_s), qint64{Beds});
    // No bed twice, and every room's counts are its residents.
    QCOMPARE(db.column(u"select count(*) from (select distinct 栋号, 房间号码, 床位号码 from StudentInfo) b"_s),
             QStringList{QString::number(Beds)});
    QCOMPARE(db.column(u"select count(*) from NumRoom N where 入住人数 <> (select count(*) from StudentInfo S "
                       u"where S.栋号 = N.栋号 and S.房间号码 = N.房间号码) or 空缺人数 <> 可住人数 - 入住人数"_s),
             QStringList{u"0"_s});
    QCOMPARE(db.column(u"select count(*) from RoomClear where 是否入住 <> '是'"_s), QStringList{u"0"_s});
}

QTEST_MAIN(TestConcurrency)
#include "test_concurrency.moc"

#include "data/Recordset.h"
#include "forms/residence/CComeRoomDlg.h"
#include "tests/forms/FormKit.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CComeRoomDlg::Id;

namespace {

const QString List = QString::fromUtf16(Id::List);
const QString Failed = u"数据库操作失败!\r\n错误信息:"_s;
const QString Hint = u"\r\n\r\n与数据库服务器的连接已断开。下一次操作时会重新连接，请稍后再试一次。"_s;

QString backendPid(zorv::Connection& db) {
    return zorv::Recordset(db, zorv::Query::select(u"select pg_backend_pid()"_s)).value(0).toText();
}

} // namespace

// A desk whose server session ends in the middle of an action, through a form.
class TestLostConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkInWhoseSessionEndsMidwayIsNotStored();
};

void TestLostConnection::checkInWhoseSessionEndsMidwayIsNotStored() {
    if (!TestDatabase::onServer())
        QSKIP("the file has no session to end; runs with ZORV_TEST_ENGINE=postgresql");
    Fixture<zorv::CComeRoomDlg> f([](zorv::Connection& db) { addRoom(db, u"1"_s, u"108"_s, 2); });
    auto& form = *f.form;
    const auto other = f.db.connectAgain();
    const QString pid = backendPid(f.conn);
    const QStringList before = snapshot(*other);

    // The check-in writes the room's flag, then its counts: the session ends between them.
    bool terminated = false;
    f.conn.beforeWrite(2, [&] {
        const zorv::Recordset ended(*other, zorv::Query::select(u"select pg_terminate_backend(pid, 5000) "
                                                                u"from pg_stat_activity"_s)
                                                .whereExpr(u"pid=?"_s, {pid.toLongLong()}));
        terminated = ended.value(0).toInteger() == 1;
    });
    setTexts(form, {{Id::StudentNo, u"2004001"_s}, {Id::Room, u"108"_s}, {Id::Bed, u"1"_s}, {Id::Fee, u"880"_s}});
    MessageBoxAnswerer answerer;
    click(form, Id::CheckIn);
    f.conn.beforeWrite(0, {});

    QVERIFY(terminated);
    QCOMPARE(answerer.records().size(), 1);
    const QString shown = answerer.texts().first();
    QVERIFY2(shown.startsWith(Failed) && shown.endsWith(Hint), qPrintable(shown));
    // The server's own reason sits between them.
    QVERIFY2(shown.size() > Failed.size() + Hint.size(), qPrintable(shown));
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    QCOMPARE(snapshot(*other), before);
    QCOMPARE(rowCount(form, List), 0);

    // The same desk, as it is, checks the student in at the next click, on a new session.
    click(form, Id::CheckIn);
    QCOMPARE(answerer.records().size(), 1);
    QCOMPARE(rowCount(form, List), 1);
    QCOMPARE(dbValue(*other, u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}, u"床位号码"_s), u"1"_s);
    QCOMPARE(dbCells(*other, u"NumRoom"_s, roomKey(u"1"_s, u"108"_s), {u"入住人数"_s, u"空缺人数"_s}),
             (QStringList{u"1"_s, u"1"_s}));
    QCOMPARE(dbValue(*other, u"RoomClear"_s, roomKey(u"1"_s, u"108"_s), u"是否入住"_s), u"是"_s);
    QVERIFY(backendPid(f.conn) != pid);
}

QTEST_MAIN(TestLostConnection)
#include "test_lostconnection.moc"

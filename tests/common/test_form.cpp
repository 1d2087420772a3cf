/*
 * Exercises zorv::Form against a fresh test database for each test function: init builds a
 * TestDatabase and a ProbeForm on its connection, and cleanup destroys them in reverse order. The
 * window and key tests show the form and drive it with QTest. The other tests wrap small database
 * steps in runAction or runQuery and check four things: the returned Outcome, whether a
 * transaction is still open, which rows RoomClear holds, and the message boxes that
 * MessageBoxAnswerer records instead of showing. appendRoom is the shared write step, and
 * runFormTests runs the whole suite through QTest::qExec.
 */
#include "suites.h"

#include "data/DbError.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/SqliteConnection.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestDatabase.h"
#include "ui/Fields.h"
#include "ui/Form.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using zorv::Query;
using zorv::Recordset;
using zorv::test::MessageBoxAnswerer;

namespace {

using Outcome = zorv::Form::Outcome;

// Subclasses Form only so the tests can construct it with the inherited constructor and call
// setDialogKeys publicly.
class ProbeForm : public zorv::Form {
public:
    using Form::Form;
    using Form::setDialogKeys;
};

// Adds one RoomClear row through a Recordset on whichever connection is passed, so the open-write
// test can also use it on the second connection; the third column always gets the same fixed text.
void appendRoom(zorv::Connection& db, const QString& building, const QString& room) {
    Recordset rs(db, Query::table(u"RoomClear"_s));
    rs.addNew();
    rs.putCollect(u"栋号"_s, building);
    rs.putCollect(u"房间号码"_s, room);
    rs.putCollect(u"是否入住"_s, u"否"_s);
    rs.update();
}

} // namespace

class TestForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void window();
    void enterAndEscape_data();
    void enterAndEscape();
    void actionCommits();
    void failedActionRollsBack();
    void refusalRollsBackBeforeItsBox_data();
    void refusalRollsBackBeforeItsBox();
    void failuresTheUserCanActOn_data();
    void failuresTheUserCanActOn();
    void otherFailuresRollBackToo();
    void queryReadsBesideAnOpenWrite();
    void queryCannotWrite();

private:
    // Both members are rebuilt by init for every test function, and m_form refers to the
    // connection that m_db owns.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ProbeForm> m_form;
};

void TestForm::init() {
    m_db = std::make_unique<TestDatabase>();
    // With no parent widget, the form is a top-level window owned only by this unique_ptr.
    m_form = std::make_unique<ProbeForm>(m_db->connection(), nullptr);
}

void TestForm::cleanup() {
    // The form goes first because it still refers to the connection inside m_db.
    m_form.reset();
    m_db.reset();
}

// Checks that the form uses the very connection it was given rather than a copy, is not modal, and
// has a close button.
void TestForm::window() {
    QCOMPARE(&m_form->db(), &m_db->connection());
    QVERIFY(!m_form->isModal());
    QVERIFY(m_form->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // The close box hides the form and keeps what it holds.
    QLineEdit* edit = zorv::Fields::textEdit(m_form.get(), u"1000"_s, 20, u"1"_s);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // A QPointer becomes null if its widget is deleted, so it tells whether close destroyed the
    // form or only hid it.
    const QPointer<QWidget> alive(m_form.get());
    QVERIFY(m_form->close());
    QVERIFY(alive);
    QVERIFY(m_form->isHidden());
    m_form->show();
    // The edit still holds its text after hide and show, so closing kept the widget tree as it
    // was.
    QCOMPARE(edit->text(), u"1"_s);
}

// Ten rows: for focus on the edit and on the button, the default key mode swallows Return, Enter
// and Escape, while Standard mode lets Return and Escape hide the form.
void TestForm::enterAndEscape_data() {
    QTest::addColumn<bool>("standard");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("focusOnButton");
    QTest::addColumn<bool>("hides");

    for (const bool onButton : {false, true}) {
        const char* where = onButton ? "on button" : "on edit";
        QTest::addRow("swallowed return %s", where) << false << Qt::Key_Return << onButton << false;
        QTest::addRow("swallowed enter %s", where) << false << Qt::Key_Enter << onButton << false;
        QTest::addRow("swallowed escape %s", where) << false << Qt::Key_Escape << onButton << false;
        QTest::addRow("standard return %s", where) << true << Qt::Key_Return << onButton << true;
        QTest::addRow("standard escape %s", where) << true << Qt::Key_Escape << onButton << true;
    }
}

void TestForm::enterAndEscape() {
    QFETCH(bool, standard);
    QFETCH(Qt::Key, key);
    QFETCH(bool, focusOnButton);
    QFETCH(bool, hides);

    if (standard)
        m_form->setDialogKeys(zorv::Form::DialogKeys::Standard);
    QLineEdit* edit = zorv::Fields::textEdit(m_form.get(), u"1000"_s);
    // A plain button, as a hand-made one would be: the form keeps it from taking Enter.
    auto* button = new QPushButton(u"添 加"_s, m_form.get());
    int presses = 0;
    connect(button, &QPushButton::clicked, [&presses] { ++presses; });
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The cast gives both branches of the conditional the common type QWidget*.
    QWidget* target = focusOnButton ? static_cast<QWidget*>(button) : edit;
    target->setFocus();

    QTest::keyClick(target, key);

    QCOMPARE(presses, 0);
    QCOMPARE(m_form->isVisible(), !hides);
}

// The step sees an open transaction, and once runAction returns Done no transaction is open, no
// box was shown and the row is stored, so the action was committed.
void TestForm::actionCommits() {
    MessageBoxAnswerer answerer;
    bool inTransaction = false;
    const Outcome outcome = m_form->runAction([&] {
        appendRoom(m_db->connection(), u"1"_s, u"108"_s);
        inTransaction = m_db->connection().inTransaction();
    });

    QCOMPARE(outcome, Outcome::Done);
    QVERIFY(inTransaction);
    QVERIFY(answerer.records().isEmpty());
    QVERIFY(!m_db->connection().inTransaction());
    QCOMPARE(m_db->column(u"select 房间号码 from RoomClear"_s), QStringList{u"108"_s});
}

// Opening a Recordset on a missing table throws DbError, and its message is captured up front so
// the expected box text can be built exactly.
void TestForm::failedActionRollsBack() {
    // The engine's own text for the failing statement, as the message must carry it.
    QString engineMessage;
    try {
        Recordset probe(m_db->connection(), Query::table(u"NoSuchTable"_s));
    } catch (const zorv::DbError& error) {
        engineMessage = error.message();
    }
    QVERIFY(!engineMessage.isEmpty());

    MessageBoxAnswerer answerer;
    bool reachedEnd = false;
    // The third statement throws, so both appended rooms must be rolled back and reachedEnd must
    // never be set.
    const Outcome outcome = m_form->runAction([&] {
        appendRoom(m_db->connection(), u"1"_s, u"108"_s);
        appendRoom(m_db->connection(), u"1"_s, u"109"_s);
        Recordset other(m_db->connection(), Query::table(u"NoSuchTable"_s));
        reachedEnd = true;
    });

    QCOMPARE(outcome, Outcome::Failed);
    QVERIFY(!reachedEnd);
    QCOMPARE(m_db->count(u"RoomClear"_s), 0);
    QVERIFY(!m_db->connection().inTransaction());
    QCOMPARE(answerer.records().size(), 1);
    const MessageBoxAnswerer::Record& record = answerer.records().first();
    // The box text is a fixed prefix, CR LF, a fixed label and then the engine message, shown with
    // caption ZORV, a Warning icon and only an Ok button.
    QCOMPARE(record.text, u"数据库操作失败!\r\n错误信息:"_s + engineMessage);
    QCOMPARE(record.caption, u"ZORV"_s);
    QCOMPARE(record.icon, QMessageBox::Warning);
    QCOMPARE(record.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The form works on afterwards.
    QCOMPARE(m_form->runAction([&] { appendRoom(m_db->connection(), u"1"_s, u"110"_s); }), Outcome::Done);
    QCOMPARE(m_db->column(u"select 房间号码 from RoomClear"_s), QStringList{u"110"_s});
}

// Maps each RefusalKind to its box: Refusal gives a Question icon with Ok, Warning gives a Warning
// icon with Ok, and Question gives a Question icon with Yes and No.
void TestForm::refusalRollsBackBeforeItsBox_data() {
    QTest::addColumn<zorv::RefusalKind>("kind");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::newRow("refuse") << zorv::RefusalKind::Refusal << QMessageBox::Question
                            << QMessageBox::StandardButtons(QMessageBox::Ok);
    QTest::newRow("warn") << zorv::RefusalKind::Warning << QMessageBox::Warning
                          << QMessageBox::StandardButtons(QMessageBox::Ok);
    QTest::newRow("refuse yes/no") << zorv::RefusalKind::Question << QMessageBox::Question
                                   << (QMessageBox::Yes | QMessageBox::No);
}

void TestForm::refusalRollsBackBeforeItsBox() {
    QFETCH(zorv::RefusalKind, kind);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    MessageBoxAnswerer answerer;
    // While the box shows, nothing of the action is held or stored any more.
    bool heldWhileShown = true;
    qint64 storedWhileShown = -1;
    // The inspector runs while the box is up, so it samples the database at that moment rather
    // than after runAction returns.
    answerer.setInspector([&](QMessageBox&) {
        heldWhileShown = m_db->connection().inTransaction();
        storedWhileShown = m_db->count(u"RoomClear"_s);
    });

    const Outcome outcome = m_form->runAction([&] {
        appendRoom(m_db->connection(), u"1"_s, u"108"_s);
        // The row is written before the Refusal is thrown; finding zero rows inside the inspector
        // proves the rollback came before the box.
        throw zorv::Refusal{u"您输入的房间已经存在，请不要重复输入"_s, kind};
    });

    QCOMPARE(outcome, Outcome::Refused);
    QCOMPARE(answerer.texts(), QStringList{u"您输入的房间已经存在，请不要重复输入"_s});
    QCOMPARE(answerer.records().first().icon, icon);
    QCOMPARE(answerer.records().first().buttons, buttons);
    QVERIFY(!heldWhileShown);
    QCOMPARE(storedWhileShown, 0);
    QCOMPARE(m_db->count(u"RoomClear"_s), 0);
}

// A busy, full, read-only or damaged register says what to do; the cause's text stays first.
void TestForm::failuresTheUserCanActOn_data() {
    QTest::addColumn<zorv::DbError::Kind>("kind");
    QTest::addColumn<QString>("hint"); // empty: the message alone
    using Kind = zorv::DbError::Kind;
    // Each kind has a hint fragment that must follow the engine text; Other has an empty hint and
    // must yield the bare message.
    QTest::newRow("busy") << Kind::Busy << u"另一个程序正在使用宿舍登记数据库"_s;
    QTest::newRow("full") << Kind::Full << u"磁盘空间已满"_s;
    QTest::newRow("read-only") << Kind::ReadOnly << u"不允许写入"_s;
    QTest::newRow("damaged") << Kind::Corrupt << u"zorv-db restore"_s;
    QTest::newRow("other") << Kind::Other << QString();
}

void TestForm::failuresTheUserCanActOn() {
    QFETCH(zorv::DbError::Kind, kind);
    QFETCH(QString, hint);
    MessageBoxAnswerer answerer;
    const Outcome outcome = m_form->runAction([&] {
        appendRoom(m_db->connection(), u"1"_s, u"108"_s);
        // Every row throws the same engine text, so only the Kind decides whether a hint follows.
        throw zorv::DbError(u"database is locked"_s, kind);
    });

    QCOMPARE(outcome, Outcome::Failed);
    QCOMPARE(m_db->count(u"RoomClear"_s), 0);
    QCOMPARE(answerer.records().size(), 1);
    const QString text = answerer.texts().first();
    QVERIFY(text.startsWith(u"数据库操作失败!\r\n错误信息:database is locked"_s));
    // With an empty hint the text must equal the prefix exactly, which proves nothing is appended
    // for Other.
    if (hint.isEmpty())
        QCOMPARE(text, u"数据库操作失败!\r\n错误信息:database is locked"_s);
    else
        QVERIFY2(text.contains(hint), qPrintable(text));
}

// An exception that is neither a DbError nor a Refusal still leaves runAction as
// std::runtime_error, yet the row is rolled back and no box appears.
void TestForm::otherFailuresRollBackToo() {
    MessageBoxAnswerer answerer;

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_form->runAction([&] {
        appendRoom(m_db->connection(), u"1"_s, u"108"_s);
        throw std::runtime_error("not a database failure");
    }));

    QCOMPARE(m_db->count(u"RoomClear"_s), 0);
    QVERIFY(!m_db->connection().inTransaction());
    QVERIFY(answerer.records().isEmpty());
}

// Another desk holds a write open, uncommitted: an action waits for it, a query does not
// and sees only what was committed.
void TestForm::queryReadsBesideAnOpenWrite() {
    // This row is committed on the test's own connection before the second connection starts, so
    // it is the only row a query may see at first.
    appendRoom(m_db->connection(), u"1"_s, u"108"_s);
    const auto other = m_db->connectAgain();
    // With setExclusive set before begin, the second connection's open transaction holds the 109
    // write uncommitted.
    other->setExclusive(true);
    other->begin();
    appendRoom(*other, u"1"_s, u"109"_s);
    // Waiting is given up at once, so that a wait shows as a failure.
    if (TestDatabase::onServer())
        m_db->connection().execute({u"SET lock_timeout = '100ms'"_s, {}});
    else
        static_cast<zorv::SqliteConnection&>(m_db->connection()).setBusyTimeout(0);

    MessageBoxAnswerer answerer;
    QStringList rooms;
    // Reads every RoomClear row: through runQuery it must not wait, while through runAction it
    // meets the other connection's write.
    const auto listRooms = [&] {
        rooms.clear();
        Recordset rs(m_db->connection(), Query::table(u"RoomClear"_s));
        for (; !rs.eof(); rs.moveNext())
            rooms.append(rs.collect(u"房间号码"_s).toText());
    };
    // The query returns Done without a box, sees only the committed 108, and leaves no transaction
    // open.
    QCOMPARE(m_form->runQuery(listRooms), Outcome::Done);
    QVERIFY(answerer.records().isEmpty());
    QCOMPARE(rooms, QStringList{u"108"_s});
    QVERIFY(!m_db->connection().inTransaction());

    // The same read as an action fails with the busy hint, because the action waits on the open
    // write and the zero timeout ends that wait at once.
    QCOMPARE(m_form->runAction(listRooms), Outcome::Failed);
    QCOMPARE(answerer.records().size(), 1);
    QVERIFY2(answerer.texts().first().contains(u"另一个程序正在使用宿舍登记数据库"_s),
             qPrintable(answerer.texts().first()));

    // After the other connection commits, a query sees both rooms.
    other->commit();
    QCOMPARE(m_form->runQuery(listRooms), Outcome::Done);
    QCOMPARE(rooms, (QStringList{u"108"_s, u"109"_s}));
}

// A write slipped into a query fails like any database failure and stores nothing; a
// refusal shows its box as in any action.
void TestForm::queryCannotWrite() {
    MessageBoxAnswerer answerer;
    // appendRoom inside runQuery is reported like any database failure: one box with the failure
    // prefix and no row stored.
    QCOMPARE(m_form->runQuery([&] { appendRoom(m_db->connection(), u"1"_s, u"108"_s); }), Outcome::Failed);
    QCOMPARE(answerer.records().size(), 1);
    QVERIFY(answerer.texts().first().startsWith(u"数据库操作失败!\r\n错误信息:"_s));
    QCOMPARE(m_db->count(u"RoomClear"_s), 0);

    // A Refusal built without a kind yields Refused, and its text becomes the box text.
    QCOMPARE(m_form->runQuery([] { throw zorv::Refusal{u"没有您要查询的记录"_s}; }), Outcome::Refused);
    QCOMPARE(answerer.texts().last(), u"没有您要查询的记录"_s);
    QVERIFY(!m_db->connection().inTransaction());

    // Writes go on afterwards.
    QCOMPARE(m_form->runAction([&] { appendRoom(m_db->connection(), u"1"_s, u"108"_s); }), Outcome::Done);
    QCOMPARE(m_db->count(u"RoomClear"_s), 1);
}

// Builds the suite and hands it to qExec, which returns QTest's exit code; argc and argv carry
// QTest options through.
int runFormTests(int argc, char** argv) {
    TestForm suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_form.moc"

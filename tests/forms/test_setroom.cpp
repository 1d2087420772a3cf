#include "forms/rooms/CSetRoomDialog.h"
#include "tests/forms/FormDriver.h"
#include "tests/support/FailingConnection.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using zorv::test::MessageBoxAnswerer;

namespace {

const QString List = u"1012"_s;

} // namespace

class TestSetRoom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void checks_data();
    void checks();
    void addWritesThreeRowsAndListsTheRoom();
    void roomIdentity_data();
    void roomIdentity();
    void clearKeepsRoomsAndFields();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void keysAndClose();

private:
    // Fills the fields with a valid room of gender 男 (the form starts without one).
    void fillValid();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FailingConnection> m_conn;
    std::unique_ptr<CSetRoomDialog> m_form;
};

void TestSetRoom::init() {
    m_db = std::make_unique<TestDatabase>();
    m_conn = std::make_unique<FailingConnection>(m_db->connection());
    m_form = std::make_unique<CSetRoomDialog>(*m_conn);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestSetRoom::cleanup() {
    m_form.reset();
    m_conn.reset();
    m_db.reset();
}

void TestSetRoom::fillValid() {
    setText(*m_form, u"1011"_s, u"男"_s);
}

// Each row changes some fields of the initial, otherwise valid room; the first failing
// test in the form's order is the only one reported, and nothing is stored then.
void TestSetRoom::checks_data() {
    using Texts = QList<std::pair<QString, QString>>;
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message"); // empty: the room is added
    QTest::addColumn<QMessageBox::Icon>("icon");

    const auto w = QMessageBox::Warning;
    const auto row = [&](const char* name, Texts texts, const QString& message,
                         QMessageBox::Icon icon = QMessageBox::Question) {
        QTest::newRow(name) << texts << message << icon;
    };
    row("building empty before everything", {{u"1000"_s, {}}, {u"1015"_s, {}}, {u"1017"_s, u"0"_s}}, u"请输入栋号！"_s);
    row("room empty before phone", {{u"1015"_s, {}}, {u"1016"_s, {}}}, u"请输入房间号码！"_s);
    row("phone empty before gender", {{u"1016"_s, {}}, {u"1011"_s, {}}}, u"请输入电话号码！"_s);
    row("gender empty before capacity", {{u"1011"_s, {}}, {u"1017"_s, u"0"_s}}, u"请选择性别！"_s);
    row("capacity 0 has its own message", {{u"1017"_s, u"0"_s}, {u"1018"_s, u"0"_s}}, u"请正确输入房间的可住人数！"_s);
    row("capacity 67", {{u"1017"_s, u"67"_s}}, u"请在可住人数中输入一个1到66之间的整数！"_s);
    row("capacity 66", {{u"1017"_s, u"66"_s}}, {});
    row("capacity 1", {{u"1017"_s, u"1"_s}}, {});
    row("fee 0 before ports", {{u"1018"_s, u"0"_s}, {u"1019"_s, {}}}, u"请在住宿费用中输入一个0到999998之间的整数！"_s);
    row("fee 999998", {{u"1018"_s, u"999998"_s}}, u"请在住宿费用中输入一个0到999998之间的整数！"_s);
    row("fee 999997", {{u"1018"_s, u"999997"_s}}, {});
    row("phone port empty before network port", {{u"1019"_s, {}}, {u"1020"_s, {}}}, u"请输房间的电话端口号！"_s);
    row("network port empty before meters", {{u"1020"_s, {}}, {u"1021"_s, u"999998"_s}}, u"请输入房间的网络端口号！"_s);
    row("water base 999998 before electricity", {{u"1021"_s, u"999998"_s}, {u"1022"_s, u"999998"_s}},
        u"请在水表底数中输入一个0到999998之间的整数！"_s);
    row("electricity base 999998", {{u"1022"_s, u"999998"_s}}, u"请在电表底数中输入一个0到999998之间的整数！"_s);
    row("meter bases 0", {{u"1021"_s, u"0"_s}, {u"1022"_s, u"0"_s}}, {});
    row("meter bases 999997", {{u"1021"_s, u"999997"_s}, {u"1022"_s, u"999997"_s}}, {});
    // The numbers are taken before any field is tested, with the toolkit's own messages.
    row("capacity not a number, before building", {{u"1017"_s, {}}, {u"1000"_s, {}}}, u"请输入一个整数。"_s, w);
    row("fee outside the exchange range", {{u"1018"_s, u"1000000"_s}, {u"1000"_s, {}}},
        u"请输入一个介于 0 和 999999 之间的数。"_s, w);
    row("water base not a number", {{u"1021"_s, {}}}, u"请输入一个数字。"_s, w);
}

void TestSetRoom::checks() {
    using Texts = QList<std::pair<QString, QString>>;
    QFETCH(Texts, texts);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    fillValid();
    for (const auto& [id, value] : texts)
        setText(*m_form, id, value);
    MessageBoxAnswerer answerer;
    click(*m_form, u"4"_s);

    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({1, 1, 1}));
        QCOMPARE(rowCount(*m_form, List), 1);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, icon);
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));
    QCOMPARE(rowCount(*m_form, List), 0);
}

void TestSetRoom::addWritesThreeRowsAndListsTheRoom() {
    setTexts(*m_form, {{u"1011", u"女"_s}, {u"1018", u"12"_s}, {u"1022", u"0"_s}});
    MessageBoxAnswerer answerer;
    click(*m_form, u"4"_s);

    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(roomRow(*m_conn, u"NumRoom"_s, u"1"_s, u"108"_s),
             QStringList({u"1"_s, u"108"_s, u"女"_s, u"8"_s, u"0"_s, u"8"_s, u"12"_s}));
    QCOMPARE(roomRow(*m_conn, u"SetRoom"_s, u"1"_s, u"108"_s),
             QStringList({u"1"_s, u"108"_s, u"5186688"_s, u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"0"_s}));
    QCOMPARE(roomRow(*m_conn, u"RoomClear"_s, u"1"_s, u"108"_s), QStringList({u"1"_s, u"108"_s, u"否"_s}));
    QCOMPARE(listRow(*m_form, List, 0), QStringList({u"1"_s, u"108"_s, u"5186688"_s, u"女"_s, u"8"_s, u"12"_s,
                                                     u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"0"_s}));
    // The next room is typed over this one.
    QCOMPARE(text(*m_form, u"1015"_s), u"108"_s);
    QCOMPARE(text(*m_form, u"1011"_s), u"女"_s);
    QCOMPARE(text(*m_form, u"1018"_s), u"12"_s);
}

// Rooms are told apart by the exact text of building and room; a repeated pair is refused
// before anything is written, in any of the three tables.
void TestSetRoom::roomIdentity_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("same room, other building") << u"2"_s << u"108"_s << u"男"_s << true;
    QTest::newRow("trailing blank") << u"1"_s << u"108 "_s << u"男"_s << true;
    QTest::newRow("typed gender") << u"1"_s << u"109"_s << u"混合"_s << true;
    QTest::newRow("apostrophes") << u"O'Neil"_s << u"1'08"_s << u"男"_s << true;
    QTest::newRow("same pair") << u"1"_s << u"108"_s << u"男"_s << false;
}

void TestSetRoom::roomIdentity() {
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, gender);
    QFETCH(bool, accepted);

    fillValid();
    MessageBoxAnswerer answerer;
    click(*m_form, u"4"_s); // room 1/108
    setTexts(*m_form, {{u"1000", building}, {u"1015", room}, {u"1011", gender}});
    click(*m_form, u"4"_s);

    const qint64 rooms = accepted ? 2 : 1;
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({rooms, rooms, rooms}));
    QCOMPARE(rowCount(*m_form, List), int(rooms));
    if (!accepted) {
        QCOMPARE(answerer.texts(), QStringList{u"您输入的房间已经存在，请不要重复输入"_s});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(roomRow(*m_conn, u"NumRoom"_s, building, room).mid(0, 3), QStringList({building, room, gender}));
    QCOMPARE(listRow(*m_form, List, 1).mid(0, 2), QStringList({building, room}));

    // The same pair again is refused, even with apostrophes or blanks in it.
    click(*m_form, u"4"_s);
    QCOMPARE(answerer.texts(), QStringList{u"您输入的房间已经存在，请不要重复输入"_s});
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({2, 2, 2}));
}

void TestSetRoom::clearKeepsRoomsAndFields() {
    fillValid();
    click(*m_form, u"4"_s);
    setText(*m_form, u"1015"_s, u"109"_s);
    click(*m_form, u"4"_s);
    QCOMPARE(rowCount(*m_form, List), 2);

    click(*m_form, u"3"_s);
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({2, 2, 2}));
    QCOMPARE(text(*m_form, u"1015"_s), u"109"_s);
}

// A failure at any of the three writes leaves no row in any table and no list row.
void TestSetRoom::failureLeavesNothing_data() {
    QTest::addColumn<int>("write");
    QTest::newRow("NumRoom") << 1;
    QTest::newRow("SetRoom") << 2;
    QTest::newRow("RoomClear") << 3;
}

void TestSetRoom::failureLeavesNothing() {
    QFETCH(int, write);
    fillValid();
    m_conn->failWrite(write);
    MessageBoxAnswerer answerer;
    click(*m_form, u"4"_s);

    QCOMPARE(answerer.texts(), QStringList{injectedFailureText()});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));
    QCOMPARE(rowCount(*m_form, List), 0);

    // Nothing is left open or half-done: the same room goes in on the next try.
    m_conn->failWrite(0);
    click(*m_form, u"4"_s);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({1, 1, 1}));
}

void TestSetRoom::keysAndClose() {
    fillValid();
    MessageBoxAnswerer answerer;
    press(*m_form, u"1000"_s, Qt::Key_Return);
    press(*m_form, u"1000"_s, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));

    // Close takes the fields once more: a number that does not parse keeps the form open.
    setText(*m_form, u"1017"_s, {});
    click(*m_form, u"1"_s);
    QCOMPARE(answerer.texts(), QStringList{u"请输入一个整数。"_s});
    QVERIFY(m_form->isVisible());
    setText(*m_form, u"1017"_s, u"8"_s);
    click(*m_form, u"1"_s);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));
}

QTEST_MAIN(TestSetRoom)
#include "test_setroom.moc"

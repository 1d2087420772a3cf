#include "forms/rooms/CSetRoomDialog.h"
#include "forms/rooms/RepairRoomDialog.h"
#include "tests/forms/FormDriver.h"
#include "tests/support/FailingConnection.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestDatabase.h"
#include "ui/common/ResultList.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using zorv::test::MessageBoxAnswerer;

namespace {

const QString List = u"1014"_s;
const QString NotFound = u"您输入的房间号码不存在，请查证后再重新输入！"_s;
const QString Incomplete = u"数值不能为空，或者某些值为0，不可以保存！"_s;

} // namespace

class TestRepairRoom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void query_data();
    void query();
    void modifyCopiesTheRowIntoTheDetails();
    void modifyAnsweredNoKeepsTheDetails();
    void saveChecks_data();
    void saveChecks();
    void saveCapacity_data();
    void saveCapacity();
    void saveRefusesARoomThatIsGone();
    void rowActionsNeedTheFirstRow();
    void deleteRoom_data();
    void deleteRoom();
    void deletedRoomCanBeEnteredAgain();
    void failureLeavesTablesAsBefore_data();
    void failureLeavesTablesAsBefore();
    void keysDoNothing();

private:
    // Looks the room up and, answering Yes, copies it into the details.
    void queryAndModify(const QString& building, const QString& room);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FailingConnection> m_conn;
    std::unique_ptr<RepairRoomDialog> m_form;
};

void TestRepairRoom::init() {
    m_db = std::make_unique<TestDatabase>();
    m_conn = std::make_unique<FailingConnection>(m_db->connection());
    addRoom(*m_conn, u"1"_s, u"108"_s, 4);
    addRoom(*m_conn, u"2"_s, u"108"_s, 4, 3);
    addRoom(*m_conn, u"1"_s, u"109"_s, 4, 0, false); // no SetRoom row
    addRoom(*m_conn, u"O'Neil"_s, u"1'08 "_s, 6);
    m_form = std::make_unique<RepairRoomDialog>(*m_conn);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestRepairRoom::cleanup() {
    m_form.reset();
    m_conn.reset();
    m_db.reset();
}

void TestRepairRoom::queryAndModify(const QString& building, const QString& room) {
    setTexts(*m_form, {{u"1000", building}, {u"1001", room}});
    click(*m_form, u"1027"_s);
    click(*m_form, u"11"_s);
}

void TestRepairRoom::query_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("message"); // empty: the room is listed

    QTest::newRow("building empty first") << QString() << QString() << u"请输入栋号！"_s;
    QTest::newRow("room empty") << u"1"_s << QString() << u"请输入房间号码！"_s;
    QTest::newRow("found") << u"1"_s << u"108"_s << QString();
    QTest::newRow("apostrophes and blank") << u"O'Neil"_s << u"1'08 "_s << QString();
    QTest::newRow("without its trailing blank") << u"O'Neil"_s << u"1'08"_s << NotFound;
    QTest::newRow("unknown") << u"3"_s << u"108"_s << NotFound;
    QTest::newRow("NumRoom row only") << u"1"_s << u"109"_s << NotFound;
}

void TestRepairRoom::query() {
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, message);

    // A room already listed shows what a refused query leaves in the list.
    setTexts(*m_form, {{u"1000", u"2"_s}, {u"1001", u"108"_s}});
    click(*m_form, u"1027"_s);
    QCOMPARE(rowCount(*m_form, List), 1);

    setTexts(*m_form, {{u"1000", building}, {u"1001", room}});
    MessageBoxAnswerer answerer;
    click(*m_form, u"1027"_s);

    QCOMPARE(rowCount(*m_form, List), 1);
    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        QCOMPARE(listRow(*m_form, List, 0).first(), u"2"_s);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    const QStringList numRoom = roomRow(*m_conn, u"NumRoom"_s, building, room);
    const QStringList setRoom = roomRow(*m_conn, u"SetRoom"_s, building, room);
    QCOMPARE(listRow(*m_form, List, 0), QStringList({building, room, setRoom[2], numRoom[2], numRoom[3], numRoom[6],
                                                     setRoom[3], setRoom[4], setRoom[5], setRoom[6]}));
    QVERIFY(isEnabled(*m_form, u"11"_s));
    QVERIFY(isEnabled(*m_form, u"5"_s));
}

void TestRepairRoom::modifyCopiesTheRowIntoTheDetails() {
    QVERIFY(!isEnabled(*m_form, u"11"_s));
    QVERIFY(!isEnabled(*m_form, u"5"_s));
    MessageBoxAnswerer answerer;
    click(*m_form, u"9"_s); // nothing copied yet: empty details, capacity 0
    QCOMPARE(answerer.texts(), QStringList{Incomplete});
    answerer.clear();
    queryAndModify(u"1"_s, u"108"_s);

    QCOMPARE(answerer.texts(), QStringList{u"您确定要修改1栋108房间的所有信息吗？"_s});
    QCOMPARE(answerer.records().first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    QStringList details;
    for (const char16_t* id :
         {u"1002", u"1015", u"1016", u"1011", u"1017", u"1018", u"1019", u"1020", u"1021", u"1022"})
        details.append(text(*m_form, QString::fromUtf16(id)));
    QCOMPARE(details, QStringList({u"1"_s, u"108"_s, u"5186688"_s, u"男"_s, u"4"_s, u"880"_s, u"1栋1026"_s,
                                   u"1栋2086"_s, u"56"_s, u"86.5"_s}));
    QVERIFY(m_form->findChild<QLineEdit*>(u"1002"_s)->isReadOnly());
    QVERIFY(m_form->findChild<QLineEdit*>(u"1015"_s)->isReadOnly());
    QCOMPARE(rowCount(*m_form, List), 0);
    // With the list empty there is no row to modify or delete.
    QVERIFY(!isEnabled(*m_form, u"11"_s));
    QVERIFY(!isEnabled(*m_form, u"5"_s));
}

// Answering No must not mix the listed room's key with the details of another room:
// Save would then write those details to the listed room.
void TestRepairRoom::modifyAnsweredNoKeepsTheDetails() {
    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    setTexts(*m_form, {{u"1000", u"O'Neil"_s}, {u"1001", u"1'08 "_s}});
    click(*m_form, u"1027"_s);
    answerer.expect(QMessageBox::No);
    click(*m_form, u"11"_s);

    QCOMPARE(answerer.texts().last(), u"您确定要修改O'Neil栋1'08 房间的所有信息吗？"_s);
    QCOMPARE(text(*m_form, u"1002"_s), u"1"_s);
    QCOMPARE(text(*m_form, u"1015"_s), u"108"_s);
    QCOMPARE(text(*m_form, u"1017"_s), u"4"_s);
    QCOMPARE(rowCount(*m_form, List), 1);
}

void TestRepairRoom::saveChecks_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: saved

    QTest::newRow("phone empty") << u"1016"_s << QString() << Incomplete;
    QTest::newRow("gender empty") << u"1011"_s << QString() << Incomplete;
    QTest::newRow("capacity 0") << u"1017"_s << u"0"_s << Incomplete;
    QTest::newRow("phone port empty") << u"1019"_s << QString() << Incomplete;
    QTest::newRow("network port empty") << u"1020"_s << QString() << Incomplete;
    QTest::newRow("water base 0") << u"1021"_s << u"0"_s << Incomplete;
    QTest::newRow("electricity base 0") << u"1022"_s << u"0"_s << Incomplete;
    QTest::newRow("fee 0 is not tested") << u"1018"_s << u"0"_s << QString();
    QTest::newRow("no upper limit on capacity") << u"1017"_s << u"100"_s << QString();
    QTest::newRow("capacity not a number") << u"1017"_s << QString() << u"请输入一个整数。"_s;
}

void TestRepairRoom::saveChecks() {
    QFETCH(QString, id);
    QFETCH(QString, value);
    QFETCH(QString, message);

    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    answerer.clear();
    setText(*m_form, id, value);
    const QStringList before = roomRow(*m_conn, u"NumRoom"_s, u"1"_s, u"108"_s);
    click(*m_form, u"9"_s);

    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(roomRow(*m_conn, u"NumRoom"_s, u"1"_s, u"108"_s), before);
        QCOMPARE(rowCount(*m_form, List), 0);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(roomRow(*m_conn, u"NumRoom"_s, u"1"_s, u"108"_s).at(id == u"1018"_s ? 6 : 3), value);
}

// The vacancy follows the new capacity; a capacity below the residents is refused
// instead of storing a negative vacancy.
void TestRepairRoom::saveCapacity_data() {
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<QStringList>("counts"); // 可住人数, 入住人数, 空缺人数 afterwards
    QTest::addColumn<QString>("message");

    QTest::newRow("raised to 6") << u"6"_s << QStringList{u"6"_s, u"3"_s, u"3"_s} << QString();
    QTest::newRow("lowered to the residents") << u"3"_s << QStringList{u"3"_s, u"3"_s, u"0"_s} << QString();
    QTest::newRow("lowered below the residents") << u"2"_s << QStringList{u"4"_s, u"3"_s, u"1"_s}
                                                 << u"可住人数不能少于房间现有的入住人数（3人），不可以保存！"_s;
}

void TestRepairRoom::saveCapacity() {
    QFETCH(QString, capacity);
    QFETCH(QStringList, counts);
    QFETCH(QString, message);

    MessageBoxAnswerer answerer;
    queryAndModify(u"2"_s, u"108"_s);
    answerer.clear();
    setTexts(*m_form, {{u"1017", capacity}, {u"1016", u"6668888"_s}, {u"1011", u"女"_s}, {u"1022", u"90.25"_s}});
    click(*m_form, u"9"_s);

    const QStringList numRoom = roomRow(*m_conn, u"NumRoom"_s, u"2"_s, u"108"_s);
    QCOMPARE(numRoom.mid(3, 3), counts);
    const QStringList setRoom = roomRow(*m_conn, u"SetRoom"_s, u"2"_s, u"108"_s);
    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(numRoom[2], u"男"_s);
        QCOMPARE(setRoom[2], u"5186688"_s);
        QCOMPARE(rowCount(*m_form, List), 0);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(numRoom[2], u"女"_s);
    QCOMPARE(setRoom, QStringList({u"2"_s, u"108"_s, u"6668888"_s, u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"90.25"_s}));
    QCOMPARE(listRow(*m_form, List, 0), QStringList({u"2"_s, u"108"_s, u"6668888"_s, u"女"_s, capacity, u"880"_s,
                                                     u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"90.25"_s}));
    // The saved row is the current row again.
    QVERIFY(isEnabled(*m_form, u"11"_s));
}

void TestRepairRoom::saveRefusesARoomThatIsGone() {
    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    answerer.clear();
    m_conn->execute({u"delete from NumRoom where 房间号码='108' and 栋号='1'"_s, {}});
    click(*m_form, u"9"_s);

    QCOMPARE(answerer.texts(), QStringList{u"您要修改的房间已经不存在，请重新查询！"_s});
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({3, 3, 4}));
    QCOMPARE(rowCount(*m_form, List), 0);
}

// Modify and Delete work on the first row only; any other current row is refused
// before anything is read or changed.
void TestRepairRoom::rowActionsNeedTheFirstRow() {
    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    setTexts(*m_form, {{u"1000", u"O'Neil"_s}, {u"1001", u"1'08 "_s}});
    click(*m_form, u"1027"_s);
    auto* list = m_form->findChild<zorv::ResultList*>(List);
    list->appendRow(listRow(*m_form, List, 0)); // becomes the current row
    answerer.clear();
    answerer.expect(QMessageBox::Yes);
    answerer.expect(QMessageBox::No);
    click(*m_form, u"11"_s);
    click(*m_form, u"5"_s);

    QCOMPARE(answerer.texts(),
             QStringList({u"请您选中要修改的房间，然后再操作！"_s, u"请您选中要删除的房间，然后再操作！"_s}));
    for (const auto& record : answerer.records()) {
        QCOMPARE(record.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(record.icon, QMessageBox::Question);
    }
    QCOMPARE(text(*m_form, u"1002"_s), u"1"_s);
    QCOMPARE(rowCount(*m_form, List), 2);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({4, 3, 4}));

    // Picking the first row makes both work again.
    list->selectRow(0);
    answerer.clear();
    answerer.expect(QMessageBox::No);
    click(*m_form, u"5"_s);
    QCOMPARE(answerer.texts(), QStringList{u"您确定要删除O'Neil栋1'08 房间的所有信息吗？"_s});
}

void TestRepairRoom::deleteRoom_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("empty room") << u"1"_s << QMessageBox::Yes << QStringList{u"您确定要删除1栋108房间的所有信息吗？"_s}
                                << true;
    QTest::newRow("answered No") << u"1"_s << QMessageBox::No << QStringList{u"您确定要删除1栋108房间的所有信息吗？"_s}
                                 << false;
    QTest::newRow("with residents") << u"2"_s << QMessageBox::Yes
                                    << QStringList{u"您确定要删除2栋108房间的所有信息吗？"_s,
                                                   u"您要删除的房间有人入住，请确保房间为空的情况下才可以删除！"_s}
                                    << false;
}

void TestRepairRoom::deleteRoom() {
    QFETCH(QString, building);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);

    setTexts(*m_form, {{u"1000", building}, {u"1001", u"108"_s}});
    click(*m_form, u"1027"_s);
    MessageBoxAnswerer answerer;
    answerer.expect(answer);
    click(*m_form, u"5"_s);

    QCOMPARE(answerer.texts(), messages);
    for (const auto& record : answerer.records())
        QCOMPARE(record.buttons, QMessageBox::Yes | QMessageBox::No);
    const bool present = !deleted;
    for (const QString& table : RoomTables)
        QCOMPARE(!roomRow(*m_conn, table, building, u"108"_s).isEmpty(), present);
    QCOMPARE(counts(*m_conn, RoomTables), deleted ? QList<qint64>({3, 2, 3}) : QList<qint64>({4, 3, 4}));
    QCOMPARE(rowCount(*m_form, List), deleted ? 0 : 1);
}

// The room's occupancy flag goes with it, so the room can be entered again afresh.
void TestRepairRoom::deletedRoomCanBeEnteredAgain() {
    m_conn->execute({u"update RoomClear set 是否入住='是' where 栋号='1' and 房间号码='108'"_s, {}});
    setTexts(*m_form, {{u"1000", u"1"_s}, {u"1001", u"108"_s}});
    click(*m_form, u"1027"_s);
    MessageBoxAnswerer answerer;
    click(*m_form, u"5"_s);

    CSetRoomDialog entry(*m_conn);
    setText(entry, u"1011"_s, u"男"_s);
    click(entry, u"4"_s);
    QCOMPARE(answerer.texts(), QStringList{u"您确定要删除1栋108房间的所有信息吗？"_s});
    QCOMPARE(roomRow(*m_conn, u"RoomClear"_s, u"1"_s, u"108"_s), QStringList({u"1"_s, u"108"_s, u"否"_s}));
    QCOMPARE(roomRow(*m_conn, u"NumRoom"_s, u"1"_s, u"108"_s).mid(3), QStringList({u"8"_s, u"0"_s, u"8"_s, u"880"_s}));
}

// A failure at any write of Save or Delete leaves all three tables as they were.
void TestRepairRoom::failureLeavesTablesAsBefore_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("write");

    QTest::newRow("save, NumRoom") << u"9"_s << 1;
    QTest::newRow("save, SetRoom") << u"9"_s << 2;
    QTest::newRow("delete, NumRoom") << u"5"_s << 1;
    QTest::newRow("delete, SetRoom") << u"5"_s << 2;
    QTest::newRow("delete, RoomClear") << u"5"_s << 3;
}

void TestRepairRoom::failureLeavesTablesAsBefore() {
    QFETCH(QString, button);
    QFETCH(int, write);

    MessageBoxAnswerer answerer;
    setTexts(*m_form, {{u"1000", u"1"_s}, {u"1001", u"108"_s}});
    click(*m_form, u"1027"_s);
    if (button == u"9"_s) {
        click(*m_form, u"11"_s);
        setTexts(*m_form, {{u"1017", u"6"_s}, {u"1019", u"9栋9999"_s}});
    }
    QStringList before;
    for (const QString& table : RoomTables)
        before += roomRow(*m_conn, table, u"1"_s, u"108"_s);
    const int listed = rowCount(*m_form, List);
    answerer.clear();
    m_conn->failWrite(write);
    click(*m_form, button);

    QCOMPARE(answerer.texts().last(), injectedFailureText());
    QStringList after;
    for (const QString& table : RoomTables)
        after += roomRow(*m_conn, table, u"1"_s, u"108"_s);
    QCOMPARE(after, before);
    QCOMPARE(rowCount(*m_form, List), listed);
}

void TestRepairRoom::keysDoNothing() {
    setTexts(*m_form, {{u"1000", u"1"_s}, {u"1001", u"108"_s}});
    MessageBoxAnswerer answerer;
    press(*m_form, u"1001"_s, Qt::Key_Return);
    press(*m_form, u"1001"_s, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(answerer.texts(), QStringList());
    click(*m_form, u"1"_s);
    QVERIFY(!m_form->isVisible());
}

QTEST_MAIN(TestRepairRoom)
#include "test_repairroom.moc"

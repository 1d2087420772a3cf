/*
 * Drives the room repair dialog through its controls against a seeded database, then checks both
 * the widgets and the stored rows. Each test starts from init, which opens a fresh dialog over
 * four rooms. Most tests follow the same order: Find lists one room, Modify copies it into the
 * detail fields and empties the list, then Save or Delete acts on that room. MessageBoxAnswerer
 * records each message box's text, buttons and icon and answers the buttons queued with expect, so
 * the expected dialogs are compared as lists. failureCases reuses the same Find-then-act path to
 * exercise failing writes.
 */
#include "forms/rooms/CSetRoomDialog.h"
#include "forms/rooms/RepairRoomDialog.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

#include <QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::RepairRoomDialog::Id;
namespace RoomId = zorv::rooms::id;

namespace {

// Object name of the result list, used by the row helpers in nearly every test.
const QString List = id(Id::List);
// SetRoom columns in the order dbCells returns them, so saveCapacity can read the phone number as
// element 2.
const QStringList SetRoomColumns = {u"栋号"_s,     u"房间号码"_s, u"电话号码"_s, u"电话端口"_s,
                                    u"网线端口"_s, u"水表底数"_s, u"电表底数"_s};
// Shown when Find matches no room that has both a NumRoom and a SetRoom row.
const QString NotFound = u"您输入的房间号码不存在，请查证后再重新输入！"_s;
// One message covers any empty required detail and any count of 0; a capacity that is not a number
// gets a different prompt.
const QString Incomplete = u"数值不能为空，或者某些值为0，不可以保存！"_s;

} // namespace

class TestRepairRoom : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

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
    void keysDoNothing();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Always reads room 108 of the given building, whatever the caller works on; every caller uses
    // a 108 room.
    QString numRoom(const QString& building, const QString& column) {
        return dbValue(*m_conn, u"NumRoom"_s, roomKey(building, u"108"_s), column);
    }
    // Looks the room up and, answering Yes, copies it into the details.
    void queryAndModify(const QString& building, const QString& room);

    zorv::RepairRoomDialog* m_form = nullptr;
    FailingConnection* m_conn = nullptr;
};

void TestRepairRoom::init() {
    m_form = &open<zorv::RepairRoomDialog>([](zorv::Connection& db) {
        addRoom(db, u"1"_s, u"108"_s, 4);
        // Building 2's room 108 gets residents (3, as saveCapacity's refusal text shows), which
        // lets saveCapacity and deleteRoom test refusals caused by residents.
        addRoom(db, u"2"_s, u"108"_s, 4, 3);
        addRoom(db, u"1"_s, u"109"_s, 4, 0, false); // no SetRoom row
        // Apostrophes and a trailing blank in both key fields check that values are passed as text
        // and compared exactly.
        addRoom(db, u"O'Neil"_s, u"1'08 "_s, 6);
    });
    m_conn = &connection();
}

void TestRepairRoom::queryAndModify(const QString& building, const QString& room) {
    setTexts(*m_form, {{Id::FindBuilding, building}, {Id::FindRoom, room}});
    click(*m_form, Id::Find);
    click(*m_form, Id::Modify);
}

void TestRepairRoom::query_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("message"); // empty: the room is listed

    // With both fields empty only the building prompt appears, so the building is checked before
    // the room.
    QTest::newRow("building empty first") << QString() << QString() << u"请输入栋号！"_s;
    QTest::newRow("room empty") << u"1"_s << QString() << u"请输入房间号码！"_s;
    QTest::newRow("found") << u"1"_s << u"108"_s << QString();
    QTest::newRow("apostrophes and blank") << u"O'Neil"_s << u"1'08 "_s << QString();
    // The trailing blank is part of the key; dropping it finds nothing, so the room number is not
    // trimmed.
    QTest::newRow("without its trailing blank") << u"O'Neil"_s << u"1'08"_s << NotFound;
    QTest::newRow("unknown") << u"3"_s << u"108"_s << NotFound;
    // Room 1/109 has a NumRoom row only, and that is not enough to be found.
    QTest::newRow("NumRoom row only") << u"1"_s << u"109"_s << NotFound;
}

void TestRepairRoom::query() {
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, message);

    // A room already listed shows what a refused query leaves in the list.
    setTexts(*m_form, {{Id::FindBuilding, u"2"_s}, {Id::FindRoom, u"108"_s}});
    click(*m_form, Id::Find);
    QCOMPARE(rowCount(*m_form, List), 1);

    setTexts(*m_form, {{Id::FindBuilding, building}, {Id::FindRoom, room}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Find);

    // Refused or found, one row is listed: a refusal leaves the earlier room in place, a match
    // replaces it.
    QCOMPARE(rowCount(*m_form, List), 1);
    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        // Building 2 still heading the row shows that the refused query did not clear the list.
        QCOMPARE(listRow(*m_form, List, 0).first(), u"2"_s);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    const zorv::Row numRoom = dbRow(*m_conn, u"NumRoom"_s, roomKey(building, room));
    const zorv::Row setRoom = dbRow(*m_conn, u"SetRoom"_s, roomKey(building, room));
    // The list interleaves the two tables: phone from SetRoom; gender, capacity and fee from
    // NumRoom; then the four SetRoom port and meter values.
    QCOMPARE(listRow(*m_form, List, 0),
             QStringList({building, room, setRoom.text(u"电话号码"_s), numRoom.text(u"入住性别"_s),
                          numRoom.text(u"可住人数"_s), numRoom.text(u"住宿费用"_s), setRoom.text(u"电话端口"_s),
                          setRoom.text(u"网线端口"_s), setRoom.text(u"水表底数"_s), setRoom.text(u"电表底数"_s)}));
    // A listed room enables both row actions.
    QVERIFY(isEnabled(*m_form, Id::Modify));
    QVERIFY(isEnabled(*m_form, Id::Delete));
}

void TestRepairRoom::modifyCopiesTheRowIntoTheDetails() {
    QVERIFY(!isEnabled(*m_form, Id::Modify));
    QVERIFY(!isEnabled(*m_form, Id::Delete));
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Save); // nothing copied yet: empty details, capacity 0
    QCOMPARE(answerer.texts(), QStringList{Incomplete});
    answerer.clear();
    queryAndModify(u"1"_s, u"108"_s);

    // The confirmation joins building and room into one sentence with no separator.
    QCOMPARE(answerer.texts(), QStringList{u"您确定要修改1栋108房间的所有信息吗？"_s});
    QCOMPARE(answerer.records().first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    QStringList details;
    // Detail controls are read in the same order as the expected values below, key fields first.
    for (const char16_t* id :
         {Id::Building, u"1015", u"1016", u"1011", u"1017", u"1018", u"1019", u"1020", u"1021", u"1022"})
        details.append(text(*m_form, QString::fromUtf16(id)));
    QCOMPARE(details, QStringList({u"1"_s, u"108"_s, u"5186688"_s, u"男"_s, u"4"_s, u"880"_s, u"1栋1026"_s,
                                   u"1栋2086"_s, u"56"_s, u"86.5"_s}));
    // The key fields turn read-only after the copy, so Save can only write back to the room that
    // was copied.
    QVERIFY(m_form->findChild<QLineEdit*>(id(Id::Building))->isReadOnly());
    QVERIFY(m_form->findChild<QLineEdit*>(id(RoomId::Room))->isReadOnly());
    QCOMPARE(rowCount(*m_form, List), 0);
    // With the list empty there is no row to modify or delete.
    QVERIFY(!isEnabled(*m_form, Id::Modify));
    QVERIFY(!isEnabled(*m_form, Id::Delete));
}

// Answering No must not mix the listed room's key with the details of another room:
// Save would then write those details to the listed room.
void TestRepairRoom::modifyAnsweredNoKeepsTheDetails() {
    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    setTexts(*m_form, {{Id::FindBuilding, u"O'Neil"_s}, {Id::FindRoom, u"1'08 "_s}});
    click(*m_form, Id::Find);
    answerer.expect(QMessageBox::No);
    click(*m_form, Id::Modify);

    // The question names the newly listed room, yet answering No leaves the earlier room's details
    // untouched.
    QCOMPARE(answerer.texts().last(), u"您确定要修改O'Neil栋1'08 房间的所有信息吗？"_s);
    QCOMPARE(text(*m_form, Id::Building), u"1"_s);
    QCOMPARE(text(*m_form, RoomId::Room), u"108"_s);
    QCOMPARE(text(*m_form, RoomId::Capacity), u"4"_s);
    // No also leaves the newly found row in the list, whereas Yes empties it.
    QCOMPARE(rowCount(*m_form, List), 1);
}

void TestRepairRoom::saveChecks_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: saved

    // Each row changes one detail of the copied room 1/108 before Save; an expected message means
    // nothing may be written.
    QTest::newRow("phone empty") << id(RoomId::Phone) << QString() << Incomplete;
    QTest::newRow("gender empty") << id(RoomId::Gender) << QString() << Incomplete;
    QTest::newRow("capacity 0") << id(RoomId::Capacity) << u"0"_s << Incomplete;
    QTest::newRow("phone port empty") << id(RoomId::PhonePort) << QString() << Incomplete;
    QTest::newRow("network port empty") << id(RoomId::NetPort) << QString() << Incomplete;
    QTest::newRow("water base 0") << id(RoomId::WaterBase) << u"0"_s << Incomplete;
    QTest::newRow("electricity base 0") << id(RoomId::PowerBase) << u"0"_s << Incomplete;
    // Fee is not among the checked values, so 0 is stored.
    QTest::newRow("fee 0 is not tested") << id(RoomId::Fee) << u"0"_s << QString();
    QTest::newRow("no upper limit on capacity") << id(RoomId::Capacity) << u"100"_s << QString();
    // An empty capacity fails the integer parse before the completeness check, hence the different
    // message.
    QTest::newRow("capacity not a number") << id(RoomId::Capacity) << QString() << u"请输入一个整数。"_s;
}

void TestRepairRoom::saveChecks() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, message);

    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    answerer.clear();
    setText(*m_form, control, value);
    // The snapshot is taken after Modify, so only Save's effect is compared.
    const zorv::Row before = dbRow(*m_conn, u"NumRoom"_s, roomKey(u"1"_s, u"108"_s));
    click(*m_form, Id::Save);

    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QVERIFY(dbRow(*m_conn, u"NumRoom"_s, roomKey(u"1"_s, u"108"_s)) == before);
        // Modify emptied the list, and a refused Save does not refill it.
        QCOMPARE(rowCount(*m_form, List), 0);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    // Saved values are read back from the fee column for the fee row and from the capacity column
    // for every other row.
    QCOMPARE(numRoom(u"1"_s, control == id(RoomId::Fee) ? u"住宿费用"_s : u"可住人数"_s), value);
}

// The vacancy follows the new capacity; a capacity below the residents is refused
// instead of storing a negative vacancy.
void TestRepairRoom::saveCapacity_data() {
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<QStringList>("counts"); // 可住人数, 入住人数, 空缺人数 afterwards
    QTest::addColumn<QString>("message");

    // Room 2/108 has 3 residents: capacity 6 leaves 6−3=3 vacant and 3 leaves 0, while 2 would
    // leave −1 and is refused, keeping the old 4, 3, 1.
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
    // Phone, gender and electricity base change along with the capacity, so the refusal row can
    // show that no column of either table was written.
    setTexts(*m_form, {{RoomId::Capacity, capacity},
                       {RoomId::Phone, u"6668888"_s},
                       {RoomId::Gender, u"女"_s},
                       {RoomId::PowerBase, u"90.25"_s}});
    click(*m_form, Id::Save);

    QCOMPARE(
        QStringList({numRoom(u"2"_s, u"可住人数"_s), numRoom(u"2"_s, u"入住人数"_s), numRoom(u"2"_s, u"空缺人数"_s)}),
        counts);
    const QStringList setRoom = dbCells(*m_conn, u"SetRoom"_s, roomKey(u"2"_s, u"108"_s), SetRoomColumns);
    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        // After a refused capacity, gender and phone keep their seeded values 男 and 5186688.
        QCOMPARE(numRoom(u"2"_s, u"入住性别"_s), u"男"_s);
        QCOMPARE(setRoom[2], u"5186688"_s);
        QCOMPARE(rowCount(*m_form, List), 0);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(numRoom(u"2"_s, u"入住性别"_s), u"女"_s);
    // SetRoom takes the new phone and electricity base and keeps the untouched ports and water
    // base.
    QCOMPARE(setRoom, QStringList({u"2"_s, u"108"_s, u"6668888"_s, u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"90.25"_s}));
    QCOMPARE(listRow(*m_form, List, 0), QStringList({u"2"_s, u"108"_s, u"6668888"_s, u"女"_s, capacity, u"880"_s,
                                                     u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"90.25"_s}));
    // The saved row is the current row again.
    QVERIFY(isEnabled(*m_form, Id::Modify));
}

void TestRepairRoom::saveRefusesARoomThatIsGone() {
    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    answerer.clear();
    // Removes the room's NumRoom row behind the form's back, after the details were copied.
    m_conn->execute({u"delete from NumRoom where 房间号码='108' and 栋号='1'"_s, {}});
    click(*m_form, Id::Save);

    QCOMPARE(answerer.texts(), QStringList{u"您要修改的房间已经不存在，请重新查询！"_s});
    // Only the deleted NumRoom row is missing: four rooms were seeded, three of them with SetRoom
    // rows, so Save recreated nothing.
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({3, 3, 4}));
    QCOMPARE(rowCount(*m_form, List), 0);
}

// Modify and Delete work on the first row only; any other current row is refused
// before anything is read or changed.
void TestRepairRoom::rowActionsNeedTheFirstRow() {
    MessageBoxAnswerer answerer;
    queryAndModify(u"1"_s, u"108"_s);
    setTexts(*m_form, {{Id::FindBuilding, u"O'Neil"_s}, {Id::FindRoom, u"1'08 "_s}});
    click(*m_form, Id::Find);
    auto* list = m_form->findChild<zorv::ResultList*>(List);
    list->appendRow(listRow(*m_form, List, 0)); // becomes the current row
    answerer.clear();
    // The Yes queued for the Modify refusal shows that even a Yes answer to it starts nothing.
    answerer.expect(QMessageBox::Yes);
    answerer.expect(QMessageBox::No);
    click(*m_form, Id::Modify);
    click(*m_form, Id::Delete);

    QCOMPARE(answerer.texts(),
             QStringList({u"请您选中要修改的房间，然后再操作！"_s, u"请您选中要删除的房间，然后再操作！"_s}));
    for (const auto& record : answerer.records()) {
        QCOMPARE(record.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(record.icon, QMessageBox::Question);
    }
    // The details still hold 1/108 from the first Modify, and every table keeps its seeded count.
    QCOMPARE(text(*m_form, Id::Building), u"1"_s);
    QCOMPARE(rowCount(*m_form, List), 2);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({4, 3, 4}));

    // Picking the first row makes both work again.
    list->selectRow(0);
    answerer.clear();
    answerer.expect(QMessageBox::No);
    click(*m_form, Id::Delete);
    // Delete now asks about the first row, the O'Neil room, and the queued No stops it there.
    QCOMPARE(answerer.texts(), QStringList{u"您确定要删除O'Neil栋1'08 房间的所有信息吗？"_s});
}

void TestRepairRoom::deleteRoom_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");

    // Room 1/108 has no residents and is deleted on Yes; room 2/108 asks first and then refuses
    // because of its residents.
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

    setTexts(*m_form, {{Id::FindBuilding, building}, {Id::FindRoom, u"108"_s}});
    click(*m_form, Id::Find);
    MessageBoxAnswerer answerer;
    answerer.expect(answer);
    click(*m_form, Id::Delete);

    QCOMPARE(answerer.texts(), messages);
    for (const auto& record : answerer.records())
        QCOMPARE(record.buttons, QMessageBox::Yes | QMessageBox::No);
    const bool present = !deleted;
    // Each room table keeps or loses this room's row together with the others.
    for (const QString& table : RoomTables)
        QCOMPARE(!dbRow(*m_conn, table, roomKey(building, u"108"_s)).cells().isEmpty(), present);
    // A deletion removes one row from each count: 4, 3, 4 becomes 3, 2, 3.
    QCOMPARE(counts(*m_conn, RoomTables), deleted ? QList<qint64>({3, 2, 3}) : QList<qint64>({4, 3, 4}));
    QCOMPARE(rowCount(*m_form, List), deleted ? 0 : 1);
}

// The room's occupancy flag goes with it, so the room can be entered again afresh.
void TestRepairRoom::deletedRoomCanBeEnteredAgain() {
    // Marks the room as occupied in RoomClear, so the test shows that Delete clears that flag as
    // well.
    m_conn->execute({u"update RoomClear set 是否入住='是' where 栋号='1' and 房间号码='108'"_s, {}});
    setTexts(*m_form, {{Id::FindBuilding, u"1"_s}, {Id::FindRoom, u"108"_s}});
    click(*m_form, Id::Find);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Delete);

    // A new entry dialog on the same connection adds 1/108 again, with only the gender typed.
    zorv::CSetRoomDialog entry(*m_conn);
    setText(entry, RoomId::Gender, u"男"_s);
    click(entry, zorv::CSetRoomDialog::Id::Add);
    // The delete question is the only text recorded, so the later Add raised no message.
    QCOMPARE(answerer.texts(), QStringList{u"您确定要删除1栋108房间的所有信息吗？"_s});
    QCOMPARE(dbValue(*m_conn, u"RoomClear"_s, roomKey(u"1"_s, u"108"_s), u"是否入住"_s), u"否"_s);
    QCOMPARE(dbCells(*m_conn, u"NumRoom"_s, roomKey(u"1"_s, u"108"_s),
                     {u"可住人数"_s, u"入住人数"_s, u"空缺人数"_s, u"住宿费用"_s}),
             QStringList({u"8"_s, u"0"_s, u"8"_s, u"880"_s}));
}

// A failure at any write of Save or Delete leaves every table and the list as they were.
QList<FailureCase> TestRepairRoom::failureCases() {
    // Builds one runnable case per button; each case finds 1/108 and presses that button.
    const auto act = [this](const char16_t* button) {
        return [this, button] {
            setTexts(*m_form, {{Id::FindBuilding, u"1"_s}, {Id::FindRoom, u"108"_s}});
            click(*m_form, Id::Find);
            // This compares pointers, so only the Id::Save constant passed in below matches; Save
            // first needs Modify and changed details.
            if (button == Id::Save) {
                click(*m_form, Id::Modify);
                // Capacity 6 and a new phone port give Save something to write in both NumRoom and
                // SetRoom.
                setTexts(*m_form, {{RoomId::Capacity, u"6"_s}, {RoomId::PhonePort, u"9栋9999"_s}});
            }
            const int listed = rowCount(*m_form, List);
            click(*m_form, button);
            // The lambda itself only checks that the list keeps its row count; the labels below
            // pair each number with the table written at that step.
            QCOMPARE(rowCount(*m_form, List), listed);
        };
    };
    return {{"save, NumRoom", 1, act(Id::Save)},
            {"save, SetRoom", 2, act(Id::Save)},
            {"delete, NumRoom", 1, act(Id::Delete)},
            {"delete, SetRoom", 2, act(Id::Delete)},
            {"delete, RoomClear", 3, act(Id::Delete)}};
}

void TestRepairRoom::keysDoNothing() {
    setTexts(*m_form, {{Id::FindBuilding, u"1"_s}, {Id::FindRoom, u"108"_s}});
    MessageBoxAnswerer answerer;
    // Return in the find field starts no query and Escape does not close the dialog; only Close
    // hides it.
    press(*m_form, Id::FindRoom, Qt::Key_Return);
    press(*m_form, Id::FindRoom, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(answerer.texts(), QStringList());
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
}

QTEST_MAIN(TestRepairRoom)
#include "test_repairroom.moc"

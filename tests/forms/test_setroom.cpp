/*
 * Drives the room-setup form through its Add, Clear and Close buttons. It checks both the message
 * boxes the form raises and the rows it leaves in the NumRoom, SetRoom and RoomClear tables. Each
 * test starts from a newly opened form whose fields already hold a complete room except its
 * gender, so fillValid plus a few overrides is enough to build any case. MessageBoxAnswerer
 * records every box shown while it lives. The connection can be told to fail a chosen write, which
 * the failure cases and failureThenRetry use to show that the three tables change together.
 */
#include "forms/rooms/CSetRoomDialog.h"
#include "tests/forms/FormKit.h"

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CSetRoomDialog::Id;
namespace RoomId = zorv::rooms::id;

namespace {

// Name of the form's room list as passed to rowCount, listRow and listCell.
const QString List = id(Id::List);
// Column order of the NumRoom cells compared in addWritesThreeRowsAndListsTheRoom, matched index
// for index against the expected strings.
const QStringList NumRoomColumns = {u"栋号"_s,     u"房间号码"_s, u"入住性别"_s, u"可住人数"_s,
                                    u"入住人数"_s, u"空缺人数"_s, u"住宿费用"_s};
// The same for SetRoom; the list row on the form mixes columns of both tables in an order of its
// own.
const QStringList SetRoomColumns = {u"栋号"_s,     u"房间号码"_s, u"电话号码"_s, u"电话端口"_s,
                                    u"网线端口"_s, u"水表底数"_s, u"电表底数"_s};

} // namespace

class TestSetRoom : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void checks_data();
    void checks();
    void addWritesThreeRowsAndListsTheRoom();
    void roomIdentity_data();
    void roomIdentity();
    void clearKeepsRoomsAndFields();
    void failureThenRetry();
    void keysAndClose();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Fills the fields with a valid room of gender 男 (the form starts without one).
    void fillValid();

    zorv::CSetRoomDialog* m_form = nullptr;
    FailingConnection* m_conn = nullptr;
};

// Runs before every test function and data row, so each starts on a new form with empty room
// tables.
void TestSetRoom::init() {
    m_form = &open<zorv::CSetRoomDialog>();
    m_conn = &connection();
}

void TestSetRoom::fillValid() {
    setText(*m_form, RoomId::Gender, u"男"_s);
}

// Each case pairs one of the three tables with a number and runs the same action: a valid add
// after which the list must stay empty, so a failed write never shows a room that was not stored.
QList<FailureCase> TestSetRoom::failureCases() {
    const auto add = [this] {
        fillValid();
        click(*m_form, Id::Add);
        QCOMPARE(rowCount(*m_form, List), 0);
    };
    return {{"NumRoom", 1, add}, {"SetRoom", 2, add}, {"RoomClear", 3, add}};
}

// Each row changes some fields of the initial, otherwise valid room; the first failing
// test in the form's order is the only one reported, and nothing is stored then.
void TestSetRoom::checks_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message"); // empty: the room is added
    QTest::addColumn<QMessageBox::Icon>("icon");

    // Icon of the toolkit's own parse messages; the form's own messages keep the Question default
    // of row.
    const auto w = QMessageBox::Warning;
    const auto row = [&](const char* name, Texts texts, const QString& message,
                         QMessageBox::Icon icon = QMessageBox::Question) {
        QTest::newRow(name) << texts << message << icon;
    };
    // Building, room and capacity are all bad here, yet only the building message appears, which
    // pins the first check in the order.
    row("building empty before everything",
        {{id(Id::Building), {}}, {id(RoomId::Room), {}}, {id(RoomId::Capacity), u"0"_s}}, u"请输入栋号！"_s);
    row("room empty before phone", {{id(RoomId::Room), {}}, {id(RoomId::Phone), {}}}, u"请输入房间号码！"_s);
    row("phone empty before gender", {{id(RoomId::Phone), {}}, {id(RoomId::Gender), {}}}, u"请输入电话号码！"_s);
    row("gender empty before capacity", {{id(RoomId::Gender), {}}, {id(RoomId::Capacity), u"0"_s}}, u"请选择性别！"_s);
    // Capacity 0 parses as an integer but gets a message of its own, distinct from the range
    // message that 67 gets.
    row("capacity 0 has its own message", {{id(RoomId::Capacity), u"0"_s}, {id(RoomId::Fee), u"0"_s}},
        u"请正确输入房间的可住人数！"_s);
    row("capacity 67", {{id(RoomId::Capacity), u"67"_s}}, u"请在可住人数中输入一个1到66之间的整数！"_s);
    // The capacity rows pin the accepted range: 1 and 66 store the room, 67 is refused.
    row("capacity 66", {{id(RoomId::Capacity), u"66"_s}}, {});
    row("capacity 1", {{id(RoomId::Capacity), u"1"_s}}, {});
    row("fee 0 before ports", {{id(RoomId::Fee), u"0"_s}, {id(RoomId::PhonePort), {}}},
        u"请在住宿费用中输入一个0到999998之间的整数！"_s);
    // With 0 and 999998 refused and 999997 stored, the accepted fee range ends at 999997.
    row("fee 999998", {{id(RoomId::Fee), u"999998"_s}}, u"请在住宿费用中输入一个0到999998之间的整数！"_s);
    row("fee 999997", {{id(RoomId::Fee), u"999997"_s}}, {});
    row("phone port empty before network port", {{id(RoomId::PhonePort), {}}, {id(RoomId::NetPort), {}}},
        u"请输房间的电话端口号！"_s);
    row("network port empty before meters", {{id(RoomId::NetPort), {}}, {id(RoomId::WaterBase), u"999998"_s}},
        u"请输入房间的网络端口号！"_s);
    row("water base 999998 before electricity",
        {{id(RoomId::WaterBase), u"999998"_s}, {id(RoomId::PowerBase), u"999998"_s}},
        u"请在水表底数中输入一个0到999998之间的整数！"_s);
    row("electricity base 999998", {{id(RoomId::PowerBase), u"999998"_s}},
        u"请在电表底数中输入一个0到999998之间的整数！"_s);
    // Both meter bases accept 0 and 999997 and refuse 999998, as the rows above show for each
    // base.
    row("meter bases 0", {{id(RoomId::WaterBase), u"0"_s}, {id(RoomId::PowerBase), u"0"_s}}, {});
    row("meter bases 999997", {{id(RoomId::WaterBase), u"999997"_s}, {id(RoomId::PowerBase), u"999997"_s}}, {});
    // The numbers are taken before any field is tested, with the toolkit's own messages.
    row("capacity not a number, before building", {{id(RoomId::Capacity), {}}, {id(Id::Building), {}}},
        u"请输入一个整数。"_s, w);
    // 1000000 is above the toolkit's limit of 999999, so its parse message wins over the empty
    // building.
    row("fee outside the exchange range", {{id(RoomId::Fee), u"1000000"_s}, {id(Id::Building), {}}},
        u"请输入一个介于 0 和 999999 之间的数。"_s, w);
    // An empty water base fails as "not a number", unlike capacity's integer message, which tells
    // the two parsers apart.
    row("water base not a number", {{id(RoomId::WaterBase), {}}}, u"请输入一个数字。"_s, w);
}

void TestSetRoom::checks() {
    QFETCH(Texts, texts);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    // The gender is set first and the row's overrides after it, so a row can also empty the
    // gender.
    fillValid();
    setTexts(*m_form, texts);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Add);

    // An empty message means the room is accepted with no box, and exactly one row lands in each
    // of the three tables and in the list.
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({1, 1, 1}));
        QCOMPARE(rowCount(*m_form, List), 1);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    // Every refusal is a single box with only an OK button, and nothing reaches any table.
    QCOMPARE(answerer.records().first().icon, icon);
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));
    QCOMPARE(rowCount(*m_form, List), 0);
}

void TestSetRoom::addWritesThreeRowsAndListsTheRoom() {
    // The start values give capacity 8 and no occupant yet, so NumRoom stores 8 − 0 = 8 vacant
    // places. Fee 12 and power base 0 replace their start values, while the phone, the ports and
    // water base 56 come from the form as opened.
    setTexts(*m_form, {{RoomId::Gender, u"女"_s}, {RoomId::Fee, u"12"_s}, {RoomId::PowerBase, u"0"_s}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Add);

    QCOMPARE(answerer.texts(), QStringList());
    const zorv::Row key = roomKey(u"1"_s, u"108"_s);
    QCOMPARE(dbCells(*m_conn, u"NumRoom"_s, key, NumRoomColumns),
             QStringList({u"1"_s, u"108"_s, u"女"_s, u"8"_s, u"0"_s, u"8"_s, u"12"_s}));
    QCOMPARE(dbCells(*m_conn, u"SetRoom"_s, key, SetRoomColumns),
             QStringList({u"1"_s, u"108"_s, u"5186688"_s, u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"0"_s}));
    // RoomClear starts the room as not occupied.
    QCOMPARE(dbValue(*m_conn, u"RoomClear"_s, key, u"是否入住"_s), u"否"_s);
    // The list row order is building, room, phone, gender, capacity, fee, phone port, network
    // port, water base, power base.
    QCOMPARE(listRow(*m_form, List, 0), QStringList({u"1"_s, u"108"_s, u"5186688"_s, u"女"_s, u"8"_s, u"12"_s,
                                                     u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"0"_s}));
    // The next room is typed over this one.
    QCOMPARE(text(*m_form, RoomId::Room), u"108"_s);
    QCOMPARE(text(*m_form, RoomId::Gender), u"女"_s);
    QCOMPARE(text(*m_form, RoomId::Fee), u"12"_s);
}

// Rooms are told apart by the exact text of building and room; a repeated pair is refused
// before anything is written, in any of the three tables.
void TestSetRoom::roomIdentity_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<bool>("accepted");

    // Rows that differ from 1/108 only by building, a trailing blank or apostrophes are new rooms.
    // Gender is free text, so a word other than 男 or 女 is stored as typed.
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
    // The first add stores the form's start room, so the second add meets an existing pair.
    click(*m_form, Id::Add); // room 1/108
    setTexts(*m_form, {{Id::Building, building}, {RoomId::Room, room}, {RoomId::Gender, gender}});
    click(*m_form, Id::Add);

    // An accepted row leaves two rooms in each table and in the list; the refused pair leaves one.
    const qint64 rooms = accepted ? 2 : 1;
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({rooms, rooms, rooms}));
    QCOMPARE(rowCount(*m_form, List), int(rooms));
    if (!accepted) {
        QCOMPARE(answerer.texts(), QStringList{u"您输入的房间已经存在，请不要重复输入"_s});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(dbValue(*m_conn, u"NumRoom"_s, roomKey(building, room), u"入住性别"_s), gender);
    // List row 1 is the second room: added rooms are appended after the first.
    QCOMPARE(listCell(*m_form, List, 1, u"栋号"_s), building);
    QCOMPARE(listCell(*m_form, List, 1, u"房间号码"_s), room);

    // The same pair again is refused, even with apostrophes or blanks in it.
    click(*m_form, Id::Add);
    QCOMPARE(answerer.texts(), QStringList{u"您输入的房间已经存在，请不要重复输入"_s});
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({2, 2, 2}));
}

void TestSetRoom::clearKeepsRoomsAndFields() {
    fillValid();
    click(*m_form, Id::Add);
    setText(*m_form, RoomId::Room, u"109"_s);
    click(*m_form, Id::Add);
    QCOMPARE(rowCount(*m_form, List), 2);

    // Clear empties only the list on the form; the stored rooms and the typed fields stay.
    click(*m_form, Id::Clear);
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({2, 2, 2}));
    QCOMPARE(text(*m_form, RoomId::Room), u"109"_s);
}

// After a failed add nothing is left open or half-done: the same room goes in next time.
void TestSetRoom::failureThenRetry() {
    fillValid();
    // The second write fails, and the counts of 0 in all three tables show the first write was
    // undone too.
    m_conn->failWrite(2);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Add);
    QCOMPARE(answerer.texts(), QStringList{injectedFailureText()});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));

    // failWrite(0) lets writes through again, and the same click now stores all three rows.
    m_conn->failWrite(0);
    click(*m_form, Id::Add);
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({1, 1, 1}));
    QCOMPARE(rowCount(*m_form, List), 1);
}

void TestSetRoom::keysAndClose() {
    fillValid();
    MessageBoxAnswerer answerer;
    // Neither Return nor Escape in the building field adds a room or closes the form.
    press(*m_form, Id::Building, Qt::Key_Return);
    press(*m_form, Id::Building, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));

    // Close takes the fields once more: a number that does not parse keeps the form open.
    setText(*m_form, RoomId::Capacity, {});
    // Close parses the fields first: the empty capacity raises the toolkit's integer message and
    // the form stays visible.
    click(*m_form, Id::Close);
    QCOMPARE(answerer.texts(), QStringList{u"请输入一个整数。"_s});
    QVERIFY(m_form->isVisible());
    setText(*m_form, RoomId::Capacity, u"8"_s);
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
    // Closing the form stores nothing, as the counts after the successful close show.
    QCOMPARE(counts(*m_conn, RoomTables), QList<qint64>({0, 0, 0}));
}

QTEST_MAIN(TestSetRoom)
#include "test_setroom.moc"

/*
 * Qt Test suite for the room-transfer form, seeded with rooms and residents through the
 * ResidenceSeed helpers. init opens the form, keeps the FailingConnection as m_conn, and sets the
 * date picker to 2005-09-01, which is the date the once-a-day rule checks. transfer fills the five
 * fields, clicks Transfer, and judges success by how many boxes appeared during that click. The
 * empty-field and refusal tests take a table snapshot before and after to show that nothing was
 * written. failureCases gives the failure tests the same valid move of 张三 into 1/109.
 */
#include "forms/residence/CTiaoRoomDlg.h"
#include "tests/forms/FormKit.h"
#include "tests/forms/ResidenceSeed.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CTiaoRoomDlg::Id;

namespace {

const QString NoStudent = u"您输入的学号不存在，请重新输入！"_s;
const QString MovedToday = u"您要调换的学生今天已经调换过一次，不可以重复操作！"_s;
const QString BedTaken = u"您输入的床位号码已经被占用，请查询后再分配！"_s;
const QDate Day(2005, 9, 1);

} // namespace

// Room 1/108 (capacity 2) holds 张三 in bed 1 and 李四 in bed 2; 1/109 (capacity 4) and
// 2/201 (capacity 1) are empty; 1/111 counts 3 residents for 2 beds.
class TestTiaoRoom : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void checks_data();
    void checks();
    void refusals_data();
    void refusals();
    void namedBed();
    void movesToAnotherRoom();
    void oncePerPickerDate();
    void keysDoNothing();

private:
    QList<FailureCase> failureCases() override;
    // Fills the form and clicks transfer; true when no box but the success message showed.
    bool transfer(const QString& studentNo, const QString& name, const QString& building, const QString& room,
                  const QString& bed, MessageBoxAnswerer& answerer);
    // 入住人数 and 空缺人数 of a room.
    QStringList counts(const QString& building, const QString& room);

    zorv::CTiaoRoomDlg* m_form = nullptr;
    FailingConnection* m_conn = nullptr;
};

void TestTiaoRoom::init() {
    m_form = &open<zorv::CTiaoRoomDlg>([](zorv::Connection& db) {
        addRoom(db, u"1"_s, u"108"_s, 2, 2);
        addResident(db, u"2004001"_s, u"张三"_s, u"1"_s, u"108"_s, u"1"_s);
        addResident(db, u"2004002"_s, u"李四"_s, u"1"_s, u"108"_s, u"2"_s);
        addRoom(db, u"1"_s, u"109"_s, 4);
        addRoom(db, u"2"_s, u"201"_s, 1);
        addRoom(db, u"1"_s, u"111"_s, 2, 3);
        // Room 3/301 has two beds; the update below marks building 3 for women, which the "a man
        // into a women's room" refusal depends on.
        addRoom(db, u"3"_s, u"301"_s, 2);
        db.execute({u"update NumRoom set 入住性别 = '女' where 栋号 = '3'"_s, {}});
    });
    m_conn = &connection();
    // Fixes the transfer date, so the history rows read 2005-09-01 and oncePerPickerDate can move
    // the picker one day on.
    setDate(*m_form, Id::Date, Day);
}

bool TestTiaoRoom::transfer(const QString& studentNo, const QString& name, const QString& building, const QString& room,
                            const QString& bed, MessageBoxAnswerer& answerer) {
    // Counts the boxes already recorded, because oncePerPickerDate passes the same answerer to
    // several transfers in a row.
    const qsizetype shown = answerer.records().size();
    setTexts(
        *m_form,
        {{Id::StudentNo, studentNo}, {Id::Name, name}, {Id::Building, building}, {Id::Room, room}, {Id::Bed, bed}});
    click(*m_form, Id::Transfer);
    // Success means exactly one new box carrying the formatted text, for example "对  张三
    // 同学调换房间成功！". A refusal box, or a refusal followed by anything else, returns false.
    return answerer.records().size() == shown + 1 &&
           answerer.records().last().text == u"对  %1  同学调换房间成功！"_s.arg(name);
}

// Reads the NumRoom row of the room under roomKey and returns the resident count and the vacancy
// count, in that order.
QStringList TestTiaoRoom::counts(const QString& building, const QString& room) {
    const zorv::Row numRoom = dbRow(*m_conn, u"NumRoom"_s, roomKey(building, room));
    return {numRoom.text(u"入住人数"_s), numRoom.text(u"空缺人数"_s)};
}

// Each row empties some fields of a valid move of 张三 to 1/109 bed 1; the first empty
// field in the form's order is reported and nothing is written.
void TestTiaoRoom::checks_data() {
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("message");

    // The ids are taken as strings so that each data row can list the fields to blank.
    const QString StudentNo = id(Id::StudentNo), Name = id(Id::Name), Building = id(Id::Building), Room = id(Id::Room),
                  Bed = id(Id::Bed);
    // Each row blanks the named field and every field after it, which makes it the first empty
    // field in the order number, name, building, room, bed.
    QTest::newRow("all empty: student number")
        << QStringList{StudentNo, Name, Building, Room, Bed} << u"请输入要调换学生的学号！"_s;
    QTest::newRow("name before target") << QStringList{Name, Building, Room, Bed} << u"请输入要调换学生的姓名！"_s;
    QTest::newRow("building before room") << QStringList{Building, Room, Bed} << u"请输入要调换学生的栋号！"_s;
    QTest::newRow("room before bed") << QStringList{Room, Bed} << u"请输入要调换学生的房间号码！"_s;
    QTest::newRow("bed") << QStringList{Bed} << u"请输入要调换学生的床位号！"_s;
}

void TestTiaoRoom::checks() {
    QFETCH(QStringList, emptied);
    QFETCH(QString, message);

    setTexts(*m_form, {{Id::StudentNo, u"2004001"_s},
                       {Id::Name, u"张三"_s},
                       {Id::Building, u"1"_s},
                       {Id::Room, u"109"_s},
                       {Id::Bed, u"1"_s}});
    // Fields are blanked only after all five are filled with the valid move, so the other fields
    // keep their values.
    for (const QString& field : emptied)
        setText(*m_form, field, {});
    const QStringList before = snapshot(*m_conn);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Transfer);

    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    // The check boxes offer only OK.
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(snapshot(*m_conn), before);
}

// Each kind of refusal in its box, every table as it was. The rules themselves:
// tests/register/test_transfer.
void TestTiaoRoom::refusals_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    const auto Q = QMessageBox::Question;
    const auto W = QMessageBox::Warning;
    // 2009999 is not a resident, so the form reports the missing student with a Question icon,
    // before it looks at room 1/110.
    QTest::newRow("a refusal") << u"2009999"_s << u"张三"_s << u"1"_s << u"110"_s << u"1"_s << NoStudent << Q;
    // Bed 2 of 1/108 belongs to 李四, so this is refused with a Warning.
    QTest::newRow("a warning") << u"2004001"_s << u"张三"_s << u"1"_s << u"108"_s << u"2"_s << BedTaken << W;
    QTest::newRow("a man into a women's room")
        << u"2004001"_s << u"张三"_s << u"3"_s << u"301"_s << u"1"_s << u"该房间为女生宿舍，不能安排男生入住！"_s << W;
    // Room 1/109 has capacity 4, so bed 5 falls outside 1 to 4 and is refused with a Question
    // icon.
    QTest::newRow("bed 5 of four")
        << u"2004001"_s << u"张三"_s << u"1"_s << u"109"_s << u"5"_s << u"床位号码应为1到4之间的整数！"_s << Q;
}

void TestTiaoRoom::refusals() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, bed);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    const QStringList before = snapshot(*m_conn);
    MessageBoxAnswerer answerer;
    QVERIFY(!transfer(studentNo, name, building, room, bed, answerer));
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, icon);
    QCOMPARE(snapshot(*m_conn), before);
}

void TestTiaoRoom::movesToAnotherRoom() {
    MessageBoxAnswerer answerer;
    // Bed 3 of 1/109 is free. The success box uses the Question icon and OK, like the check
    // messages.
    QVERIFY(transfer(u"2004001"_s, u"张三"_s, u"1"_s, u"109"_s, u"3"_s, answerer));
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The move is stored (its rows: tests/register/test_transfer); the fields stay for the next one.
    QCOMPARE(dbValue(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}, u"房间号码"_s), u"109"_s);
    QCOMPARE(text(*m_form, Id::StudentNo), u"2004001"_s);
    QCOMPARE(text(*m_form, Id::Bed), u"3"_s);
}

// A bed with a name is taken as it is.
void TestTiaoRoom::namedBed() {
    MessageBoxAnswerer answerer;
    // Text that is not a number is not refused by the 1-to-capacity bed rule; it is stored
    // unchanged as 床位号码.
    QVERIFY(transfer(u"2004001"_s, u"张三"_s, u"1"_s, u"109"_s, u"上铺"_s, answerer));
    QCOMPARE(dbValue(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}, u"床位号码"_s), u"上铺"_s);
}

void TestTiaoRoom::oncePerPickerDate() {
    MessageBoxAnswerer answerer;
    QVERIFY(transfer(u"2004001"_s, u"张三"_s, u"1"_s, u"109"_s, u"1"_s, answerer));
    const QStringList before = snapshot(*m_conn);
    // The same student on the same picker date is refused even though the target, 2/201, is free,
    // and all tables stay as they were.
    QVERIFY(!transfer(u"2004001"_s, u"张三"_s, u"2"_s, u"201"_s, u"1"_s, answerer));
    QCOMPARE(answerer.texts().last(), MovedToday);
    QCOMPARE(answerer.records().last().icon, QMessageBox::Warning);
    QCOMPARE(snapshot(*m_conn), before);

    // Moving the picker one day later lets the same move through.
    setDate(*m_form, Id::Date, Day.addDays(1));
    QVERIFY(transfer(u"2004001"_s, u"张三"_s, u"2"_s, u"201"_s, u"1"_s, answerer));
    QCOMPARE(database().column(u"select 调换日期 from ExchangeRoom where 学号='2004001' order by 调换日期"_s),
             QStringList({u"2005-09-01"_s, u"2005-09-02"_s}));
    // Room 1/109 has 4 beds: with 张三 in it the counts were 1 and 3, and after he leaves for 2/201
    // they are 0 and 4. Room 2/201 has 1 bed, so it now counts 1 resident and 0 vacancies.
    QCOMPARE(counts(u"1"_s, u"109"_s), QStringList({u"0"_s, u"4"_s}));
    QCOMPARE(counts(u"2"_s, u"201"_s), QStringList({u"1"_s, u"0"_s}));
    // Another student is not held back by that date.
    QVERIFY(transfer(u"2004002"_s, u"李四"_s, u"1"_s, u"109"_s, u"2"_s, answerer));
}

void TestTiaoRoom::keysDoNothing() {
    setTexts(*m_form, {{Id::StudentNo, u"2004001"_s},
                       {Id::Name, u"张三"_s},
                       {Id::Building, u"1"_s},
                       {Id::Room, u"109"_s},
                       {Id::Bed, u"1"_s}});
    MessageBoxAnswerer answerer;
    press(*m_form, Id::Bed, Qt::Key_Return);
    press(*m_form, Id::Bed, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(answerer.texts(), QStringList());
    // No history row exists, so no transfer ran.
    QCOMPARE(database().count(u"ExchangeRoom"_s), 0);
    // The Close button does hide the form, unlike Escape.
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
}

// A failure at the target room, the history, the resident or the former room.
QList<FailureCase> TestTiaoRoom::failureCases() {
    const auto move = [this] {
        setTexts(*m_form, {{Id::StudentNo, u"2004001"_s},
                           {Id::Name, u"张三"_s},
                           {Id::Building, u"1"_s},
                           {Id::Room, u"109"_s},
                           {Id::Bed, u"1"_s}});
        click(*m_form, Id::Transfer);
    };
    // Each label names the table of one write, in the order given above, and every case runs the
    // same valid move.
    return {
        {"target NumRoom", 1, move}, {"ExchangeRoom", 2, move}, {"StudentInfo", 3, move}, {"former NumRoom", 4, move}};
}

QTEST_MAIN(TestTiaoRoom)
#include "test_tiaoroom.moc"

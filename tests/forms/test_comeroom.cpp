/*
 * Drives the check-in dialog over a test database holding room 1/108 with two beds and room 1/109
 * with four. The tests cover the order of its checks, their messages and icons, what a check-in
 * writes to StudentInfo, NumRoom and RoomClear, and what the dialog lists. init fills a valid
 * student number and fee, so each data row changes only the fields it tests and the rest keep the
 * form's initial contents. checkIn counts a check-in as accepted when it shows no new message box,
 * and counts reads a room's stored counts and flag. failureCases gives FormSuite a check-in to run
 * once for each table it makes fail.
 */
#include "forms/residence/CComeRoomDlg.h"
#include "tests/forms/FormKit.h"

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CComeRoomDlg::Id;

namespace {

// The list's id as a QString, for the helpers that take the list by name.
const QString List = QString::fromUtf16(Id::List);
const QString Full = u"您选择的房间已经住满，请选择其他房间入住！"_s;
const QString BedTaken = u"您输入的床位号码已经被占用，请查询后再分配！"_s;
const QString KnownStudent = u"您输入的学号已经存在，请不要重复输入"_s;

} // namespace

class TestComeRoom : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void checks_data();
    void checks();
    void fillsARoomOfTwo();
    void refusals_data();
    void refusals();
    void keysDoNothing();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Student, building, room and bed of a check-in; the other fields keep their contents.
    bool checkIn(const QString& studentNo, const QString& room, const QString& bed, MessageBoxAnswerer& answerer);
    QStringList counts(const QString& room);

    // The form, connection and database are all fetched again in init; the suite only points at
    // them.
    zorv::CComeRoomDlg* m_form = nullptr;
    FailingConnection* m_conn = nullptr;
    TestDatabase* m_db = nullptr;
};

void TestComeRoom::init() {
    m_form = &open<zorv::CComeRoomDlg>([](zorv::Connection& db) {
        addRoom(db, u"1"_s, u"108"_s, 2);
        addRoom(db, u"1"_s, u"109"_s, 4);
    });
    m_conn = &connection();
    m_db = &database();
    // Every test starts from these two fields; "the initial gender" row passes because nothing
    // else is overwritten.
    setTexts(*m_form, {{Id::StudentNo, u"2004001"_s}, {Id::Fee, u"880"_s}});
}

bool TestComeRoom::checkIn(const QString& studentNo, const QString& room, const QString& bed,
                           MessageBoxAnswerer& answerer) {
    // A success means no new message box, so one answerer can serve several calls; fillsARoomOfTwo
    // makes three check-ins with a single answerer.
    const qsizetype shown = answerer.records().size();
    setTexts(*m_form, {{Id::StudentNo, studentNo}, {Id::Room, room}, {Id::Bed, bed}});
    click(*m_form, Id::CheckIn);
    return answerer.records().size() == shown;
}

// 可住人数, 入住人数, 空缺人数 and 是否入住 of a room of building 1.
QStringList TestComeRoom::counts(const QString& room) {
    const zorv::Row numRoom = dbRow(*m_conn, u"NumRoom"_s, roomKey(u"1"_s, room));
    return {numRoom.text(u"可住人数"_s), numRoom.text(u"入住人数"_s), numRoom.text(u"空缺人数"_s),
            dbValue(*m_conn, u"RoomClear"_s, roomKey(u"1"_s, room), u"是否入住"_s)};
}

// Each row changes some fields of a valid check-in; only the first failing test in the
// form's order is reported, and nothing is written.
void TestComeRoom::checks_data() {
    using Texts = QList<std::pair<QString, QString>>;
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message"); // empty: checked in
    QTest::addColumn<QMessageBox::Icon>("icon");

    // Most validation messages come with the Question icon; only the gender rows and the
    // fee-parsing row expect Warning.
    const auto row = [](const char* name, Texts texts, const QString& message,
                        QMessageBox::Icon icon = QMessageBox::Question) {
        QTest::newRow(name) << texts << message << icon;
    };
    // This row empties both the student number and the name and sets the fee to zero, yet only the
    // student number message appears, which proves that field is checked first.
    row("student number empty first", {{id(Id::StudentNo), {}}, {id(Id::Name), {}}, {id(Id::Fee), u"0"_s}},
        u"请输入要入住学生的学号！"_s);
    row("name before gender", {{id(Id::Name), {}}, {id(Id::Gender), {}}}, u"请输入要入住学生的姓名！"_s);
    row("gender before length", {{id(Id::Gender), {}}, {id(Id::Length), {}}}, u"请输入要入住学生的性别！"_s);
    row("length before year", {{id(Id::Length), {}}, {id(Id::Year), {}}}, u"请输入要入住学生的年制！"_s);
    row("year before class", {{id(Id::Year), {}}, {id(Id::Class), {}}}, u"请输入要入住学生的年度！"_s);
    row("class before college", {{id(Id::Class), {}}, {id(Id::College), {}}}, u"请输入要入住学生的班级！"_s);
    row("college before telephone", {{id(Id::College), {}}, {id(Id::Phone), {}}}, u"请输入要入住学生的院系！"_s);
    row("telephone before building", {{id(Id::Phone), {}}, {id(Id::Building), {}}}, u"请输入要入住学生的联系电话！"_s);
    row("building before room", {{id(Id::Building), {}}, {id(Id::Room), {}}}, u"请输入要入住学生的栋号！"_s);
    row("room before bed", {{id(Id::Room), {}}, {id(Id::Bed), {}}}, u"请输入要入住学生的房间号码！"_s);
    row("bed before fee", {{id(Id::Bed), {}}, {id(Id::Fee), u"0"_s}}, u"请输入要入住学生的床位号！"_s);
    // Both fee bounds are exclusive: 0 and 999998 are refused, while 1 and 999997 pass.
    row("fee 0", {{id(Id::Fee), u"0"_s}}, u"请在住宿费用中输入一个大于0小于999998之间的整数！"_s);
    row("fee 999998", {{id(Id::Fee), u"999998"_s}}, u"请在住宿费用中输入一个大于0小于999998之间的整数！"_s);
    row("fee 999997", {{id(Id::Fee), u"999997"_s}}, {});
    row("fee 1", {{id(Id::Fee), u"1"_s}}, {});
    // Room 1/108 is a men's room of two beds; the form's own initial gender is accepted.
    const QString menOnly = u"该房间为男生宿舍，不能安排女生入住！"_s;
    row("a woman into a men's room", {{id(Id::Gender), u"女"_s}}, menOnly, QMessageBox::Warning);
    // Blanks around 女 do not get it past the men's room check.
    row("a woman, written with blanks", {{id(Id::Gender), u" 女 "_s}}, menOnly, QMessageBox::Warning);
    row("a man", {{id(Id::Gender), u"男"_s}}, {});
    row("the initial gender", {}, {});
    // Only 女 is refused; any other gender text is accepted.
    row("another gender text", {{id(Id::Gender), u"未知"_s}}, {});
    const QString twoBeds = u"床位号码应为1到2之间的整数！"_s;
    row("bed 3 of two", {{id(Id::Bed), u"3"_s}}, twoBeds);
    row("bed 0", {{id(Id::Bed), u"0"_s}}, twoBeds);
    row("bed -1", {{id(Id::Bed), u"-1"_s}}, twoBeds);
    // A number too long for an integer is refused with the same range message as 3, 0 and -1.
    row("bed of twenty digits", {{id(Id::Bed), u"99999999999999999999"_s}}, twoBeds);
    // The gender check runs before the bed range check.
    row("sex before bed", {{id(Id::Gender), u"女"_s}, {id(Id::Bed), u"3"_s}}, menOnly, QMessageBox::Warning);
    row("bed 2 of two", {{id(Id::Bed), u"2"_s}}, {});
    // "02" is accepted as bed 2, while text that is not a whole number, such as 3a, is not
    // range-checked at all.
    row("bed 02", {{id(Id::Bed), u"02"_s}}, {});
    row("a named bed", {{id(Id::Bed), u"靠窗下铺"_s}}, {});
    row("a bed named 3a", {{id(Id::Bed), u"3a"_s}}, {});
    // The fee is taken before any field is tested.
    row("fee not a number, before student number", {{id(Id::Fee), {}}, {id(Id::StudentNo), {}}}, u"请输入一个数字。"_s,
        QMessageBox::Warning);
}

void TestComeRoom::checks() {
    using Texts = QList<std::pair<QString, QString>>;
    QFETCH(Texts, texts);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    for (const auto& [id, value] : texts)
        setText(*m_form, id, value);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::CheckIn);

    // An empty message means success: exactly one student row is stored and one row is listed.
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(m_db->count(u"StudentInfo"_s), 1);
        QCOMPARE(rowCount(*m_form, List), 1);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, icon);
    // Every refusal box offers only Ok.
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_db->count(u"StudentInfo"_s), 0);
    // A refused check-in leaves 1/108 at two beds, none taken, two free and flag 否.
    QCOMPARE(counts(u"108"_s), QStringList({u"2"_s, u"0"_s, u"2"_s, u"否"_s}));
    QCOMPARE(rowCount(*m_form, List), 0);
}

void TestComeRoom::fillsARoomOfTwo() {
    setTexts(*m_form, {{Id::Name, u"张三"_s},
                       {Id::Gender, u"男"_s},
                       {Id::Length, u"4"_s},
                       {Id::Year, u"2005"_s},
                       {Id::Class, u"计0501"_s},
                       {Id::College, u"信息学院"_s},
                       {Id::Phone, u"5186688"_s},
                       {Id::Fee, u"12"_s}});
    setDate(*m_form, Id::Date, QDate(2005, 9, 1));
    MessageBoxAnswerer answerer;

    // The first resident moves 1/108 to one taken and one free, and sets the flag to 是.
    QVERIFY(checkIn(u"2004001"_s, u"108"_s, u"1"_s, answerer));
    QCOMPARE(counts(u"108"_s), QStringList({u"2"_s, u"1"_s, u"1"_s, u"是"_s}));
    // The thirteen StudentInfo columns in table order, with the date in ISO form; the listed row
    // shows the same values.
    const QStringList first = {u"2004001"_s, u"张三"_s,       u"男"_s, u"4"_s,   u"2005"_s, u"计0501"_s, u"信息学院"_s,
                               u"5186688"_s, u"2005-09-01"_s, u"1"_s,  u"108"_s, u"1"_s,    u"12"_s};
    // Checking the column count first makes sure the loop below covers every stored column.
    QCOMPARE(dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}}).cells().size(), first.size());
    const zorv::Row stored = dbRow(*m_conn, u"StudentInfo"_s, {{u"学号"_s, u"2004001"_s}});
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(stored.cells().at(i).second.toText(), first.at(i));
    QCOMPARE(listRow(*m_form, List, 0), first);
    // The fields are kept for the next student.
    QCOMPARE(text(*m_form, Id::Name), u"张三"_s);
    QCOMPARE(text(*m_form, Id::Bed), u"1"_s);

    // The second resident leaves the flag as it is, whatever it says.
    m_conn->execute({u"update RoomClear set 是否入住='否'"_s, {}});
    QVERIFY(checkIn(u"2004002"_s, u"108"_s, u"2"_s, answerer));
    QCOMPARE(counts(u"108"_s), QStringList({u"2"_s, u"2"_s, u"0"_s, u"否"_s}));
    QCOMPARE(listCell(*m_form, List, 1, u"学号"_s), u"2004002"_s);
    QCOMPARE(listCell(*m_form, List, 1, u"床位号码"_s), u"2"_s);
    QCOMPARE(listCell(*m_form, List, 1, u"住宿费用"_s), u"12"_s);

    // A third student in the full room gets only the Full warning and changes nothing; the two
    // earlier successes showed no box.
    QVERIFY(!checkIn(u"2004003"_s, u"108"_s, u"3"_s, answerer));
    QCOMPARE(answerer.texts(), QStringList{Full});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    QCOMPARE(counts(u"108"_s), QStringList({u"2"_s, u"2"_s, u"0"_s, u"否"_s}));
    QCOMPARE(m_db->count(u"StudentInfo"_s), 2);
    QCOMPARE(rowCount(*m_form, List), 2);
}

// A second check-in after 2004001 took bed 1 of room 1/109: each kind of refusal in its
// box, nothing written, nothing listed. The rules themselves: tests/register/test_checkin.
void TestComeRoom::refusals_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    // Bed 1 of 1/109 was taken by 2004001 in the setup, so this row is refused with the bed
    // message as a Warning.
    QTest::newRow("a warning") << u"2004002"_s << u"109"_s << u"1"_s << BedTaken << QMessageBox::Warning;
    // 2004001 is already a resident, so checking them into 1/110 is refused with the duplicate
    // message as a Question.
    QTest::newRow("a refusal") << u"2004001"_s << u"110"_s << u"1"_s << KnownStudent << QMessageBox::Question;
}

void TestComeRoom::refusals() {
    QFETCH(QString, studentNo);
    QFETCH(QString, room);
    QFETCH(QString, bed);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    // A resident of an unregistered room, and a room whose counts say more than its beds.
    m_conn->insert(u"StudentInfo"_s, {u"学号"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
                   {u"2003001"_s, u"1"_s, u"110"_s, u"1"_s});
    addRoom(*m_conn, u"1"_s, u"111"_s, 2, 3);
    m_conn->insert(u"StudentInfo"_s, {u"学号"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
                   {u"2003002"_s, u"1"_s, u"111"_s, u"1"_s});
    MessageBoxAnswerer answerer;
    // The setup check-in through the form must succeed before the counts are taken as a baseline.
    QVERIFY(checkIn(u"2004001"_s, u"109"_s, u"1"_s, answerer));
    const QStringList tables = {u"StudentInfo"_s, u"NumRoom"_s, u"RoomClear"_s};
    const QStringList before = counts(u"109"_s) + counts(u"111"_s);

    QVERIFY(!checkIn(studentNo, room, bed, answerer));
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, icon);
    // Rooms 109 and 111 keep their counts; there are three StudentInfo rows (two inserted directly
    // and one checked in), and only the setup check-in is listed.
    QCOMPARE(counts(u"109"_s) + counts(u"111"_s), before);
    QCOMPARE(m_db->count(u"StudentInfo"_s), 3);
    QCOMPARE(rowCount(*m_form, List), 1);
}

// A failure at the flag, the counts or the resident row leaves every table as it was.
QList<FailureCase> TestComeRoom::failureCases() {
    const auto checkIn = [this] {
        setTexts(*m_form, {{Id::StudentNo, u"2004001"_s}, {Id::Room, u"108"_s}, {Id::Bed, u"1"_s}});
        click(*m_form, Id::CheckIn);
        // After the failing write, nothing may appear in the list.
        QCOMPARE(rowCount(*m_form, List), 0);
    };
    return {{"RoomClear", 1, checkIn}, {"NumRoom", 2, checkIn}, {"StudentInfo", 3, checkIn}};
}

void TestComeRoom::keysDoNothing() {
    MessageBoxAnswerer answerer;
    // Return and Escape in the bed field neither submit the form nor close it; only the Close
    // button hides it.
    press(*m_form, Id::Bed, Qt::Key_Return);
    press(*m_form, Id::Bed, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(m_db->count(u"StudentInfo"_s), 0);
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
}

QTEST_MAIN(TestComeRoom)
#include "test_comeroom.moc"

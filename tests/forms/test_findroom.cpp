/*
 * Checks the room-finding dialog against a fixed set of rooms and residents that init seeds into a
 * fresh form before every test. The four search buttons fill two lists: free and full searches
 * fill the room list, resident and student searches fill the resident list. actions runs one case
 * per row of actions_data, typing the row's fields, clicking its button and comparing the listed
 * key column and any message box. The other tests cover the lists' headers and widths, that a
 * button empties only its own list, one full row of each list, the edits' length limits and a
 * failing read.
 */
#include "forms/queries/CFindRoomDlg.h"
#include "tests/forms/QueryKit.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CFindRoomDlg::Id;

namespace {

// Object names of the two result lists, made from the dialog's UTF-16 ids so they can be passed to
// the helpers that take a list name.
const QString Rooms = QString::fromUtf16(Id::Rooms);
const QString Residents = QString::fromUtf16(Id::Residents);

} // namespace

class TestFindRoom : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void listLayout();
    void actions_data();
    void actions();
    void eachButtonClearsOnlyItsList();
    void residentRow();
    void buildingFieldHasNoLimit();
    void failedReadLeavesListEmpty();

private:
    // This suite gives FormSuite no failure cases; the one failing read is covered by
    // failedReadLeavesListEmpty instead.
    QList<FailureCase> failureCases() override { return {}; }

    // Set again by init before every test to the form that open returns.
    zorv::CFindRoomDlg* m_form = nullptr;
};

// Building 1: 101 full (2 of 2), 102 half (1 of 2), 103 empty. Building 2: 305 empty.
void TestFindRoom::init() {
    // The fifth argument is the number already living in the room, as the comment above reads; it
    // is left out for the empty rooms 103 and 305.
    m_form = &open<zorv::CFindRoomDlg>([](zorv::Connection& db) {
        addRoom(db, u"1"_s, u"101"_s, 2, 2);
        addRoom(db, u"1"_s, u"102"_s, 2, 1);
        addRoom(db, u"1"_s, u"103"_s, 2);
        addRoom(db, u"2"_s, u"305"_s, 4);
        // The building named O'Neil and the resident D'Arcy carry apostrophes, so the actions rows
        // can show that a quote in typed text is searched for as plain text.
        addRoom(db, u"O'Neil"_s, u"1"_s, 1, 1);
        // The two residents named 张三 live in different rooms, 101 and 102, so the by-name search
        // must return both of them.
        addResident(db, {u"2004001"_s, u"张三"_s, u"1"_s, u"101"_s, u"1"_s});
        addResident(db, {u"2004002"_s, u"李四"_s, u"1"_s, u"101"_s, u"2"_s});
        addResident(db, {u"2004003"_s, u"张三"_s, u"1"_s, u"102"_s, u"1"_s});
        addResident(db, {u"2004004"_s, u"D'Arcy"_s, u"O'Neil"_s, u"1"_s, u"1"_s});
    });
}

void TestFindRoom::listLayout() {
    QCOMPARE(headers(*m_form, Rooms), QStringList({u"栋号"_s, u"房间号码"_s, u"入住性别"_s, u"    可住人数"_s,
                                                   u"    入住人数"_s, u"    空缺人数"_s, u"    住宿费用"_s}));
    // Seven columns, each 91 wide: QList<int>(7, 91) holds seven copies of 91.
    QCOMPARE(widths(*m_form, Rooms), QList<int>(7, 91));
    QCOMPARE(headers(*m_form, Residents),
             QStringList({u"栋号"_s, u"房间号码"_s, u"床位号"_s, u"学号"_s, u"姓名"_s, u"性别"_s, u"联系电话"_s,
                          u"年度"_s, u"年制"_s, u"所属学院"_s, u"班级"_s, u"入住日期"_s, u"住宿费"_s}));
    QCOMPARE(widths(*m_form, Residents), (QList<int>{50, 70, 70, 100, 70, 70, 70, 70, 70, 70, 70, 70, 70}));
}

// Fields typed and a button -> what its list shows (room numbers or student numbers),
// or the message it shows instead.
void TestFindRoom::actions_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    // Button ids as strings, so they can be stored in the button column and compared in actions.
    const auto free = id(Id::FindFree);
    const auto full = id(Id::FindFull);
    const auto beds = id(Id::FindResidents);
    const auto student = id(Id::FindStudent);
    // Adds one case. An empty message means no box is expected. Every row keeps the default
    // Question icon except the last one, which expects a Warning.
    const auto row = [](const char* name, Texts texts, const QString& button, QStringList listed,
                        const QString& message = {}, QMessageBox::Icon icon = QMessageBox::Question) {
        QTest::newRow(name) << texts << button << listed << message << icon;
    };
    // Building 1's free rooms are 102, with one bed left, and 103; room 101 is full.
    row("free rooms of a building", {{id(Id::FreeBuilding), u"1"_s}}, free, {u"102"_s, u"103"_s});
    row("free room given", {{id(Id::FreeBuilding), u"1"_s}, {id(Id::FreeRoom), u"103"_s}}, free, {u"103"_s});
    row("full room is not free", {{id(Id::FreeBuilding), u"1"_s}, {id(Id::FreeRoom), u"101"_s}}, free, {},
        u"您输入的房间号码不存在或者都已经住满！"_s);
    row("free needs the building", {{id(Id::FreeRoom), u"103"_s}}, free, {}, u"请输入宿舍楼的栋号！"_s);
    // If this text were spliced into SQL it would match every room. As a building name it matches
    // none, so the not-found message is expected.
    row("hostile building is text", {{id(Id::FreeBuilding), u"1' OR '1'='1"_s}}, free, {},
        u"您输入的房间号码不存在或者都已经住满！"_s);
    row("full rooms", {{id(Id::FullBuilding), u"1"_s}}, full, {u"101"_s});
    // Building 2 holds only room 305, which is empty, so the message names building 2.
    row("no full room", {{id(Id::FullBuilding), u"2"_s}}, full, {}, u"您要查询的2栋宿舍目前还没有住满的房间！"_s);
    row("full needs the building", {}, full, {}, u"请输入你要查询住满的房间的栋号！"_s);
    row("apostrophe in the building", {{id(Id::FullBuilding), u"O'Neil"_s}}, full, {u"1"_s});
    row("residents of a room", {{id(Id::BedBuilding), u"1"_s}, {id(Id::BedRoom), u"101"_s}}, beds,
        {u"2004001"_s, u"2004002"_s});
    row("nobody in the room", {{id(Id::BedBuilding), u"2"_s}, {id(Id::BedRoom), u"305"_s}}, beds, {},
        u"您要查询的2栋305房间目前还没有人入住或者此房间不存在！"_s);
    row("residents need the building first", {{id(Id::BedRoom), u"101"_s}}, beds, {},
        u"请输入您要查询入住床位的栋号！"_s);
    row("residents need the room", {{id(Id::BedBuilding), u"1"_s}}, beds, {}, u"请输入您要查询入住床位的房间号码！"_s);
    row("student by number", {{id(Id::StudentNo), u"2004003"_s}}, student, {u"2004003"_s});
    row("student by name, every room", {{id(Id::Name), u"张三"_s}}, student, {u"2004001"_s, u"2004003"_s});
    row("student by both", {{id(Id::StudentNo), u"2004003"_s}, {id(Id::Name), u"张三"_s}}, student, {u"2004003"_s});
    // 2004002 is 李四, so the two conditions together match nobody and the not-checked-in message
    // appears instead of either student.
    row("number and name of two students", {{id(Id::StudentNo), u"2004002"_s}, {id(Id::Name), u"张三"_s}}, student, {},
        u"您要查询的学生还没有入住！"_s);
    row("apostrophe in the name", {{id(Id::Name), u"D'Arcy"_s}}, student, {u"2004004"_s});
    row("student needs a condition", {}, student, {}, u"不能两个条件都为空，至少要输入一项条件！"_s,
        QMessageBox::Warning);
}

void TestFindRoom::actions() {
    QFETCH(Texts, texts);
    QFETCH(QString, button);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    // The free and full searches fill the room list, keyed by 房间号码; the other two searches fill
    // the resident list, keyed by 学号.
    const bool roomList = button == id(Id::FindFree) || button == id(Id::FindFull);
    // Fill the list first: every action starts by emptying it.
    setTexts(*m_form, {{Id::FreeBuilding, u"1"_s}, {Id::StudentNo, u"2004001"_s}});
    // Free rooms of building 1 and student 2004001 put rows into both lists, so a case that lists
    // nothing proves that its list was emptied.
    click(*m_form, Id::FindFree);
    click(*m_form, Id::FindStudent);
    // Empties both fields again, so the case's own texts start from blank edits.
    setTexts(*m_form, {{Id::FreeBuilding, {}}, {Id::StudentNo, {}}});

    setTexts(*m_form, texts);
    // Created after the priming clicks, so it records only the boxes shown by the case's own
    // click.
    MessageBoxAnswerer answerer;
    click(*m_form, button);
    const QString list = roomList ? Rooms : Residents;
    QCOMPARE(listColumn(*m_form, list, roomList ? u"房间号码"_s : u"学号"_s), listed);
    QCOMPARE(answerer.texts(), boxes(message));
    // The icon is checked only when a box was expected; otherwise records() would be empty.
    if (!message.isEmpty())
        QCOMPARE(answerer.records().first().icon, icon);
    // Each typed field still holds its text after the search.
    for (const auto& [id, value] : texts)
        QCOMPARE(text(*m_form, id), value);
}

void TestFindRoom::eachButtonClearsOnlyItsList() {
    setTexts(*m_form, {{Id::FreeBuilding, u"1"_s}, {Id::Name, u"张三"_s}});
    click(*m_form, Id::FindFree);
    click(*m_form, Id::FindStudent);
    // Building 1 has two free rooms, and 张三 lives in both 101 and 102, so each list holds two
    // rows.
    QCOMPARE(rowCount(*m_form, Rooms), 2);
    QCOMPARE(rowCount(*m_form, Residents), 2);

    MessageBoxAnswerer answerer;
    click(*m_form, Id::FindFull); // refused: no building
    QCOMPARE(rowCount(*m_form, Rooms), 0);
    QCOMPARE(rowCount(*m_form, Residents), 2);
    // Refills the room list, so the refused resident search that follows must leave it alone while
    // it empties the resident list.
    click(*m_form, Id::FindFree);
    click(*m_form, Id::FindResidents); // refused: no building
    QCOMPARE(rowCount(*m_form, Rooms), 2);
    QCOMPARE(rowCount(*m_form, Residents), 0);
}

void TestFindRoom::residentRow() {
    setTexts(*m_form, {{Id::BedBuilding, u"1"_s}, {Id::BedRoom, u"102"_s}});
    click(*m_form, Id::FindResidents);
    // Row 0 of room 102 is student 2004003 in bed 1; the values after the five that init sets are
    // not given by this test.
    QCOMPARE(listRow(*m_form, Residents, 0),
             QStringList({u"1"_s, u"102"_s, u"1"_s, u"2004003"_s, u"张三"_s, u"男"_s, u"5186688"_s, u"2004"_s, u"4"_s,
                          u"信息学院"_s, u"计01"_s, u"2005-09-01"_s, u"880"_s}));
    setText(*m_form, Id::FullBuilding, u"1"_s);
    click(*m_form, Id::FindFull);
    // Room 101: 2 beds, 2 residents, 0 vacancies, fee 880.
    QCOMPARE(listRow(*m_form, Rooms, 0), QStringList({u"1"_s, u"101"_s, u"男"_s, u"2"_s, u"2"_s, u"0"_s, u"880"_s}));
}

// The free rooms' building takes more than 20 bytes; the other fields stop at 20.
void TestFindRoom::buildingFieldHasNoLimit() {
    // Eleven characters, counted here at two bytes each, make 22 bytes. Each 20-byte field keeps
    // ten of them, which is what left(10) expects.
    const QString long21 = u"一二三四五六七八九十百"_s;
    type(*m_form, Id::FreeBuilding, long21);
    QCOMPARE(text(*m_form, Id::FreeBuilding), long21);
    for (const char16_t* field :
         {Id::FreeRoom, Id::FullBuilding, Id::BedBuilding, Id::BedRoom, Id::StudentNo, Id::Name}) {
        type(*m_form, field, long21);
        QCOMPARE(text(*m_form, field), long21.left(10));
    }
}

void TestFindRoom::failedReadLeavesListEmpty() {
    setText(*m_form, Id::FreeBuilding, u"1"_s);
    // Makes the connection fail at row 2 of the next read; failRow(0) below turns this off again.
    connection().failRow(2);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::FindFree);
    connection().failRow(0);
    // The only box shown is the injected failure, and no rows are kept, not even rooms read before
    // the failure.
    QCOMPARE(answerer.texts(), QStringList{injectedFailureText()});
    QCOMPARE(rowCount(*m_form, Rooms), 0);
}

QTEST_MAIN(TestFindRoom)
#include "test_findroom.moc"

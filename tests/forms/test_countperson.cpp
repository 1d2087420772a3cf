/*
 * Exercises the CCountPerson form's two counts through the FormSuite kit: resident counts by
 * building, 年制, 年度, 班级 and 所属学院, and empty-bed counts by building and 入住性别. Before each test, init
 * opens the form on a connection seeded with residents and rooms. Each test then types into fields
 * by their Id, clicks a count button, and reads back the one-row result lists, the field texts and
 * any message boxes caught by a MessageBoxAnswerer. A listed count clears its own group's fields,
 * a refusal keeps them, and the other group is left as it was.
 */
#include "forms/queries/CCountPerson.h"
#include "tests/forms/QueryKit.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CCountPerson::Id;

namespace {

// Object names of the two result lists, taken from the form's UTF-16 ids.
const QString Residents = QString::fromUtf16(Id::Residents);
const QString Beds = QString::fromUtf16(Id::Beds);
// The box expected when a bed count matches no room.
const QString BadCondition = u"您输入的统计条件不正确！"_s;

} // namespace

class TestCountPerson : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void listLayout();
    void residentCounts_data();
    void residentCounts();
    void residentCountNeedsBuilding();
    void bedCounts_data();
    void bedCounts();
    void failedCountLeavesListEmpty();

private:
    // No write-failure cases are handed to the kit.
    QList<FailureCase> failureCases() override { return {}; }

    zorv::CCountPerson* m_form = nullptr;
};

// Building 1: four residents; rooms 101 (男, 1 of 4), 102 (男, full), 103 (女, 2 of 6).
// Building 2: rooms all full. Building 3: rooms all 男. Building 5: a room, nobody in it.
void TestCountPerson::init() {
    // open runs this lambda on the connection before the form comes up, so every test starts from
    // the same rows.
    m_form = &open<zorv::CCountPerson>([](zorv::Connection& db) {
        addResident(db, {u"2004001"_s, u"张三"_s, u"1"_s, u"101"_s, u"1"_s});
        addResident(db, {u"2004002"_s, u"李四"_s, u"1"_s, u"102"_s, u"1"_s, u"计02"_s});
        addResident(db, {u"2004003"_s, u"王五"_s, u"1"_s, u"102"_s, u"2"_s, u"计02"_s, u"2005"_s});
        addResident(db,
                    {u"2004004"_s, u"赵六"_s, u"1"_s, u"103"_s, u"1"_s, u"英01"_s, u"2005"_s, u"外语学院"_s, u"3"_s});
        addResident(db, {u"2004005"_s, u"孙七"_s, u"2"_s, u"201"_s, u"1"_s});
        addRoom(db, u"1"_s, u"101"_s, 4, 1);
        addRoom(db, u"1"_s, u"102"_s, 2, 2);
        addRoom(db, u"1"_s, u"103"_s, 6, 2);
        // As called here, addRoom takes no sex, so room 103 is switched to 女 directly; the bed
        // rows for women depend on it.
        db.execute({u"update NumRoom set 入住性别='女' where 栋号='1' and 房间号码='103'"_s, {}});
        addRoom(db, u"2"_s, u"201"_s, 1, 1);
        addRoom(db, u"3"_s, u"301"_s, 4);
        addRoom(db, u"5"_s, u"501"_s, 4);
    });
}

// Header texts and column widths of both lists exactly as the form sets them, including the spaces
// inside the building headers.
void TestCountPerson::listLayout() {
    QCOMPARE(headers(*m_form, Residents),
             QStringList({u"栋   号"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s, u"入住人总数"_s}));
    QCOMPARE(widths(*m_form, Residents), (QList<int>{80, 85, 85, 85, 100, 85}));
    QCOMPARE(headers(*m_form, Beds), QStringList({u"栋  号"_s, u"入住性别"_s, u"空床位总数"_s}));
    QCOMPARE(widths(*m_form, Beds), (QList<int>{80, 95, 95}));
}

// Building, 年制, 年度, 班级, 所属学院 typed -> the row listed (the last cell is the count).
void TestCountPerson::residentCounts_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("count");

    // "building" takes all four building-1 residents; "class and year" keeps only 王五, the one 计02
    // resident of 2005.
    QTest::newRow("building") << QStringList{u"1"_s, {}, {}, {}, {}} << u"4"_s;
    QTest::newRow("class") << QStringList{u"1"_s, {}, {}, u"计02"_s, {}} << u"2"_s;
    QTest::newRow("class and year") << QStringList{u"1"_s, {}, u"2005"_s, u"计02"_s, {}} << u"1"_s;
    QTest::newRow("length") << QStringList{u"1"_s, u"3"_s, {}, {}, {}} << u"1"_s;
    QTest::newRow("college") << QStringList{u"1"_s, {}, {}, {}, u"信息学院"_s} << u"3"_s;
    QTest::newRow("every condition") << QStringList{u"1"_s, u"3"_s, u"2005"_s, u"英01"_s, u"外语学院"_s} << u"1"_s;
    // Building 5 has a room but no residents, so the count is 0 rather than a refusal.
    QTest::newRow("building without residents") << QStringList{u"5"_s, {}, {}, {}, {}} << u"0"_s;
    // The quoted text is compared as a plain class value and matches nobody.
    QTest::newRow("hostile class is text") << QStringList{u"1"_s, {}, {}, u"' OR '1'='1"_s, {}} << u"0"_s;
    // Input is not trimmed: "1 " matches no building, and the row echoes it as typed.
    QTest::newRow("trailing blank") << QStringList{u"1 "_s, {}, {}, {}, {}} << u"0"_s;
}

void TestCountPerson::residentCounts() {
    QFETCH(QStringList, typed);
    QFETCH(QString, count);

    // The order matches the columns of typed, so typed.at(i) lands in fields.at(i).
    const QList<const char16_t*> fields = {Id::Building, Id::Length, Id::Year, Id::Class, Id::College};
    for (int i = 0; i < fields.size(); ++i)
        setText(*m_form, fields.at(i), typed.at(i));
    // Filling the bed group first lets the end of the test show that a resident count leaves it
    // alone.
    setTexts(*m_form, {{Id::BedBuilding, u"3"_s}, {Id::Gender, u"男"_s}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::CountResidents);
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(rowCount(*m_form, Residents), 1);
    // The row echoes the five typed conditions, blanks kept, followed by the count.
    QCOMPARE(listRow(*m_form, Residents, 0), typed + QStringList{count});
    for (const char16_t* field : fields)
        QCOMPARE(text(*m_form, field), QString());
    // The other group is not touched.
    QCOMPARE(text(*m_form, Id::BedBuilding), u"3"_s);
    QCOMPARE(text(*m_form, Id::Gender), u"男"_s);

    // A second count replaces the row.
    setText(*m_form, Id::Building, u"2"_s);
    // The first count cleared the fields and only building 2 is set, so the new row has empty
    // middle cells and 孙七 as its one resident.
    click(*m_form, Id::CountResidents);
    QCOMPARE(listRow(*m_form, Residents, 0), QStringList({u"2"_s, {}, {}, {}, {}, u"1"_s}));
    QCOMPARE(rowCount(*m_form, Residents), 1);
}

void TestCountPerson::residentCountNeedsBuilding() {
    setText(*m_form, Id::Building, u"1"_s);
    // A first listed count fills the list, so the refusal below must be seen to empty it.
    click(*m_form, Id::CountResidents);
    setTexts(*m_form, {{Id::Class, u"计02"_s}, {Id::Year, u"2005"_s}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::CountResidents);
    // With 班级 and 年度 typed but no building, the count is refused with a question box.
    QCOMPARE(answerer.texts(), QStringList{u"请您输入您要统计的栋号！"_s});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    QCOMPARE(rowCount(*m_form, Residents), 0);
    QCOMPARE(text(*m_form, Id::Class), u"计02"_s);
    QCOMPARE(text(*m_form, Id::Year), u"2005"_s);
}

// Building and sex -> the empty beds listed, or the refusal (fields then kept).
void TestCountPerson::bedCounts_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("count"); // empty: refused
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    // Refused rows default to a Warning box; only the missing-building refusal expects a question.
    const auto row = [](const char* name, const QString& building, const QString& sex, const QString& count,
                        const QString& message = {}, QMessageBox::Icon icon = QMessageBox::Warning) {
        QTest::newRow(name) << building << sex << count << message << icon;
    };
    // Building 1's empty beds: 101 has 3, 102 none, 103 has 4, so 7 in all; 男 covers 101 and 102
    // for 3, 女 only 103 for 4.
    row("building", u"1"_s, {}, u"7"_s);
    row("rooms for men", u"1"_s, u"男"_s, u"3"_s);
    row("rooms for women", u"1"_s, u"女"_s, u"4"_s);
    // Full rooms list 0; a building with no rooms, or no room of the typed sex, is refused
    // instead.
    row("all rooms full", u"2"_s, {}, u"0"_s);
    row("building without rooms", u"9"_s, {}, {}, BadCondition);
    row("no room for that sex", u"3"_s, u"女"_s, {}, BadCondition);
    row("typed sex is text", u"1"_s, u"男' OR '1'='1"_s, {}, BadCondition);
    row("no building", {}, u"男"_s, {}, u"请输入你要统计床位的栋号！"_s, QMessageBox::Question);
}

void TestCountPerson::bedCounts() {
    QFETCH(QString, building);
    QFETCH(QString, sex);
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    // A former count is not left behind by a refused one.
    setText(*m_form, Id::BedBuilding, u"5"_s);
    // Building 5's empty room gives a one-row list before the tried count, so a refusal must be
    // seen to remove it.
    click(*m_form, Id::CountBeds);
    QCOMPARE(rowCount(*m_form, Beds), 1);

    // Resident fields are filled too, to show that a bed count never clears them.
    setTexts(*m_form, {{Id::BedBuilding, building}, {Id::Gender, sex}, {Id::Building, u"1"_s}, {Id::Class, u"计02"_s}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::CountBeds);
    QCOMPARE(text(*m_form, Id::Building), u"1"_s);
    QCOMPARE(text(*m_form, Id::Class), u"计02"_s);
    // An empty count marks a refused row: box and icon checked, list empty, bed fields kept.
    if (count.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(answerer.records().first().icon, icon);
        QCOMPARE(rowCount(*m_form, Beds), 0);
        QCOMPARE(text(*m_form, Id::BedBuilding), building);
        QCOMPARE(text(*m_form, Id::Gender), sex);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(rowCount(*m_form, Beds), 1);
    QCOMPARE(listRow(*m_form, Beds, 0), QStringList({building, sex, count}));
    // A listed count clears both bed fields.
    QCOMPARE(text(*m_form, Id::BedBuilding), QString());
    QCOMPARE(text(*m_form, Id::Gender), QString());
}

void TestCountPerson::failedCountLeavesListEmpty() {
    setText(*m_form, Id::Building, u"1"_s);
    setText(*m_form, Id::BedBuilding, u"1"_s);
    // failRow(1) is in force for both clicks, and each shows the injected failure text; it is set
    // back to 0 before the checks.
    connection().failRow(1);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::CountResidents);
    click(*m_form, Id::CountBeds);
    connection().failRow(0);
    QCOMPARE(answerer.texts(), QStringList({injectedFailureText(), injectedFailureText()}));
    QCOMPARE(rowCount(*m_form, Residents), 0);
    QCOMPARE(rowCount(*m_form, Beds), 0);
    // A failed count keeps what was typed.
    QCOMPARE(text(*m_form, Id::Building), u"1"_s);
    QCOMPARE(text(*m_form, Id::BedBuilding), u"1"_s);
}

QTEST_MAIN(TestCountPerson)
#include "test_countperson.moc"

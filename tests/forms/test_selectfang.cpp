/*
 * Checks the room search dialog: its starting fields, its list layout, which rooms each
 * combination of conditions returns, and what a refusal or a failed read leaves behind. Tests
 * start from the rooms seeded in init and type building 1 unless a row says otherwise. A
 * successful query empties the text fields but keeps the three count fields, so counts carry over
 * into the next query; an empty result keeps everything typed. The hostile-text and pattern rows
 * show that typed values are matched as plain text.
 */
#include "forms/queries/CSelectFangDlg.h"
#include "tests/forms/QueryKit.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CSelectFangDlg::Id;

namespace {

const QString List = QString::fromUtf16(Id::List);
const QString NotFound = u"没有您要查询的房间记录，请检查您输入的查询条件是否正确！"_s;

} // namespace

class TestSelectFang : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void startsWithoutCountConditions();
    void listLayout();
    void conditions_data();
    void conditions();
    void countsStayForTheNextQuery();
    void refusals_data();
    void refusals();
    void failedReadLeavesListEmpty();

private:
    // No write failure cases are listed; the failed read is tested separately in
    // failedReadLeavesListEmpty.
    QList<FailureCase> failureCases() override { return {}; }

    zorv::CSelectFangDlg* m_form = nullptr;
};

// Building 1: 101 empty (4 beds), 102 half (2 of 4), 103 full (4 of 4, for 女),
// 104 without its SetRoom row. Building 2: 101 empty. Building "1' OR '1'='1": 101.
void TestSelectFang::init() {
    m_form = &open<zorv::CSelectFangDlg>([](zorv::Connection& db) {
        addRoom(db, u"1"_s, u"101"_s, 4);
        addRoom(db, u"1"_s, u"102"_s, 4, 2);
        addRoom(db, u"1"_s, u"103"_s, 4, 4);
        db.execute({u"update NumRoom set 入住性别='女' where 房间号码='103'"_s, {}});
        db.execute({u"update SetRoom set 电话号码='8' where 房间号码='103'"_s, {}});
        db.execute({u"update SetRoom set 网线端口='A%' where 房间号码='102'"_s, {}});
        addRoom(db, u"1"_s, u"104"_s, 6, 0, false);
        addRoom(db, u"2"_s, u"101"_s, 4);
        addRoom(db, u"1' OR '1'='1"_s, u"101"_s, 2);
    });
}

void TestSelectFang::startsWithoutCountConditions() {
    for (const char16_t* count : {Id::Capacity, Id::Residents, Id::Vacancies})
        QCOMPARE(text(*m_form, count), u"1000"_s);
    QCOMPARE(text(*m_form, Id::Gender), QString());
}

void TestSelectFang::listLayout() {
    QCOMPARE(headers(*m_form, List),
             QStringList({u"栋  号"_s, u"房间号码"_s, u"  电 话 号 码"_s, u"入住性别"_s, u"可住人数"_s, u"入住人数"_s,
                          u"空缺人数"_s, u"住宿费用"_s, u"电话端口"_s, u"网线端口"_s, u"水表底数"_s, u"电表底数"_s}));
    // Twelve column widths, in header order.
    QCOMPARE(widths(*m_form, List), (QList<int>{50, 65, 90, 65, 65, 65, 65, 65, 65, 65, 65, 65}));
}

// Building 1 and the fields given (the counts otherwise 1000) -> the rooms listed.
void TestSelectFang::conditions_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QStringList>("rooms");

    const auto row = [](const char* name, Texts texts, QStringList rooms) { QTest::newRow(name) << texts << rooms; };
    // Room 104 lacks its SetRoom row and is never listed.
    row("building alone: rooms with both rows", {}, {u"101"_s, u"102"_s, u"103"_s});
    row("room", {{id(Id::Room), u"102"_s}}, {u"102"_s});
    row("room without SetRoom row", {{id(Id::Room), u"104"_s}}, {});
    row("sex", {{id(Id::Gender), u"女"_s}}, {u"103"_s});
    row("capacity 4", {{id(Id::Capacity), u"4"_s}}, {u"101"_s, u"102"_s, u"103"_s});
    // A capacity of 0 and negative counts are ignored, but 0 residents or 0 vacancies is a real
    // condition.
    row("capacity 0 is no condition", {{id(Id::Capacity), u"0"_s}}, {u"101"_s, u"102"_s, u"103"_s});
    row("capacity 2", {{id(Id::Capacity), u"2"_s}}, {});
    row("0 residents: empty rooms", {{id(Id::Residents), u"0"_s}}, {u"101"_s});
    row("0 vacancies: full rooms", {{id(Id::Vacancies), u"0"_s}}, {u"103"_s});
    row("2 residents", {{id(Id::Residents), u"2"_s}}, {u"102"_s});
    row("negative residents is no condition", {{id(Id::Residents), u"-1"_s}}, {u"101"_s, u"102"_s, u"103"_s});
    row("negative vacancies is no condition", {{id(Id::Vacancies), u"-3"_s}}, {u"101"_s, u"102"_s, u"103"_s});
    row("telephone", {{id(Id::Phone), u"8"_s}}, {u"103"_s});
    // A% matches only the stored A%, and A_ matches nothing, so neither character acts as a
    // wildcard.
    row("net port as text", {{id(Id::NetPort), u"A%"_s}}, {u"102"_s});
    row("net port no pattern", {{id(Id::NetPort), u"A_"_s}}, {});
    row("every condition must hold", {{id(Id::Gender), u"女"_s}, {id(Id::Residents), u"0"_s}}, {});
    // The quoted building matches only its own room 101, not every room.
    row("hostile building is text", {{id(Id::Building), u"1' OR '1'='1"_s}}, {u"101"_s});
    row("hostile room is text", {{id(Id::Room), u"101' OR '1'='1"_s}}, {});
}

void TestSelectFang::conditions() {
    QFETCH(Texts, texts);
    QFETCH(QStringList, rooms);

    setText(*m_form, Id::Building, u"1"_s);
    setTexts(*m_form, texts);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(listColumn(*m_form, List, u"房间号码"_s), rooms);
    // An empty result asks a question and keeps every typed field for correction.
    if (rooms.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{NotFound});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        for (const auto& [id, value] : texts)
            QCOMPARE(text(*m_form, id), value);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList());
    // The text fields are emptied, the counts stay as typed.
    for (const char16_t* field : {Id::Building, Id::Room, Id::Gender, Id::Phone, Id::NetPort})
        QCOMPARE(text(*m_form, field), QString());
    for (const auto& [id, value] : texts)
        if (id == formtest::id(Id::Capacity) || id == formtest::id(Id::Residents) || id == formtest::id(Id::Vacancies))
            QCOMPARE(text(*m_form, id), value);
}

void TestSelectFang::countsStayForTheNextQuery() {
    setTexts(*m_form, {{Id::Building, u"1"_s}, {Id::Residents, u"0"_s}});
    click(*m_form, Id::Query);
    // Residents 0 carries over into the second query, so building 2's empty room 101 appears with
    // its seeded values.
    QCOMPARE(listColumn(*m_form, List, u"房间号码"_s), QStringList{u"101"_s});
    setText(*m_form, Id::Building, u"2"_s);
    click(*m_form, Id::Query);
    QCOMPARE(listRow(*m_form, List, 0), QStringList({u"2"_s, u"101"_s, u"5186688"_s, u"男"_s, u"4"_s, u"0"_s, u"4"_s,
                                                     u"880"_s, u"1栋1026"_s, u"1栋2086"_s, u"56"_s, u"86.5"_s}));
    QCOMPARE(rowCount(*m_form, List), 1);
}

// A refusal (no building, a count that is no number) leaves the list empty.
void TestSelectFang::refusals_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("no building") << Texts{{id(Id::Building), {}}} << u"请输入你要查询的房间的栋号！"_s
                                 << QMessageBox::Warning;
    QTest::newRow("residents not a number")
        << Texts{{id(Id::Residents), u"x"_s}} << u"请输入一个整数。"_s << QMessageBox::Warning;
    QTest::newRow("vacancies empty") << Texts{{id(Id::Vacancies), {}}} << u"请输入一个整数。"_s << QMessageBox::Warning;
}

void TestSelectFang::refusals() {
    QFETCH(Texts, texts);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);

    setText(*m_form, Id::Building, u"1"_s);
    click(*m_form, Id::Query);
    // Building 1 lists three rooms first, so that the refusal's clearing of the list can be seen.
    QCOMPARE(rowCount(*m_form, List), 3);
    setText(*m_form, Id::Building, u"1"_s);
    setTexts(*m_form, texts);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, icon);
    QCOMPARE(rowCount(*m_form, List), 0);
}

void TestSelectFang::failedReadLeavesListEmpty() {
    setText(*m_form, Id::Building, u"1"_s);
    // The read failure is switched on only around the click; its text is shown and nothing is
    // listed.
    connection().failRow(2);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    connection().failRow(0);
    QCOMPARE(answerer.texts(), QStringList{injectedFailureText()});
    QCOMPARE(rowCount(*m_form, List), 0);
}

QTEST_MAIN(TestSelectFang)
#include "test_selectfang.moc"

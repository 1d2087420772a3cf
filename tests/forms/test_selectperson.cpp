/*
 * Drives the person-query dialog through its widgets against a database of five residents. It
 * checks the list layout, which combinations of fields list which student numbers, and the boxes
 * shown when nothing matches, when no building is given, or when reading a row fails. init reopens
 * the form with the same seeded rows before every test, so no test depends on another.
 * conditions_data pairs filled fields with the expected student numbers. Before each case,
 * conditions lists one resident, so a result left over from an earlier query would show.
 */
#include "forms/queries/CSelectPersonDlg.h"
#include "tests/forms/QueryKit.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CSelectPersonDlg::Id;

namespace {

// The list's object name as a QString, which headers, widths, rowCount and listColumn take.
const QString List = QString::fromUtf16(Id::List);
// Message texts are compared verbatim, so any change of wording in the dialog must be copied here.
const QString NotFound = u"没有你要查询的学生记录，请检查你输入的条件是否正确！"_s;
const QString NoKey = u"请您输入要查询的学生的栋号！"_s;

// The eight query fields that a successful query is expected to empty; conditions loops over them
// after each match.
const QList<const char16_t*> AllFields = {Id::StudentNo, Id::Name,     Id::College, Id::Year,
                                          Id::Class,     Id::Building, Id::Room,    Id::Bed};

} // namespace

class TestSelectPerson : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void listLayout();
    void conditions_data();
    void conditions();
    void refusedWithoutKey();
    void listsEveryColumn();
    void clearKeepsFields();
    void failedReadLeavesListEmpty_data();
    void failedReadLeavesListEmpty();
    void chineseTextLimit();

private:
    // This suite hands the base no failure cases; its read failure is tested in
    // failedReadLeavesListEmpty instead.
    QList<FailureCase> failureCases() override { return {}; }
    void fill(const Texts& texts);

    zorv::CSelectPersonDlg* m_form = nullptr;
};

void TestSelectPerson::init() {
    m_form = &open<zorv::CSelectPersonDlg>([](zorv::Connection& db) {
        // Arguments in order: student number, name, building, room, bed, then optional class, year
        // and college, as listsEveryColumn reads them back. 2004001 and 2004003 share a name in
        // different buildings.
        addResident(db, {u"2004001"_s, u"张三"_s, u"1"_s, u"101"_s, u"1"_s});
        addResident(db, {u"2004002"_s, u"李四"_s, u"1"_s, u"101"_s, u"2"_s, u"计02"_s});
        addResident(db, {u"2004003"_s, u"张三"_s, u"2"_s, u"201"_s, u"1"_s, u"英01"_s, u"2005"_s, u"外语学院"_s});
        // Building "3 " with a trailing blank, room "A%" and bed "_" let the cases show that
        // blanks and LIKE wildcards are matched as plain text.
        addResident(db, {u"2004004"_s, u"D'Arcy"_s, u"3 "_s, u"A%"_s, u"_"_s});
        addResident(db, {u"2004005"_s, u"王五"_s, u"1"_s, u"102"_s, u"1"_s});
    });
}

void TestSelectPerson::fill(const Texts& texts) {
    setTexts(*m_form, texts);
}

void TestSelectPerson::listLayout() {
    QCOMPARE(headers(*m_form, List),
             QStringList({u"学号"_s, u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s,
                          u"联系电话"_s, u"入住日期"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"住宿费用"_s}));
    // The first column is 80 wide, the other twelve are 75.
    QCOMPARE(widths(*m_form, List), (QList<int>{80, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75}));
}

// Fields filled -> the student numbers listed; none listed means the not-found message.
void TestSelectPerson::conditions_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QStringList>("listed");

    const auto row = [](const char* name, Texts texts, QStringList listed) { QTest::newRow(name) << texts << listed; };
    row("student number alone", {{id(Id::StudentNo), u"2004002"_s}}, {u"2004002"_s});
    row("name alone, every building", {{id(Id::Name), u"张三"_s}}, {u"2004001"_s, u"2004003"_s});
    // 2004004 is missing because its stored building is "3 ", not "1".
    row("building alone", {{id(Id::Building), u"1"_s}}, {u"2004001"_s, u"2004002"_s, u"2004005"_s});
    row("building and room", {{id(Id::Building), u"1"_s}, {id(Id::Room), u"101"_s}}, {u"2004001"_s, u"2004002"_s});
    row("building, room and bed", {{id(Id::Building), u"1"_s}, {id(Id::Room), u"101"_s}, {id(Id::Bed), u"2"_s}},
        {u"2004002"_s});
    row("building and class", {{id(Id::Building), u"1"_s}, {id(Id::Class), u"计02"_s}}, {u"2004002"_s});
    row("name, college and year",
        {{id(Id::Name), u"张三"_s}, {id(Id::College), u"外语学院"_s}, {id(Id::Year), u"2005"_s}}, {u"2004003"_s});
    // 张三 in building 2 is 2004003, whose year is 2005, so adding year 2004 leaves nothing: every
    // filled field must match.
    row("every condition must hold", {{id(Id::Name), u"张三"_s}, {id(Id::Building), u"2"_s}, {id(Id::Year), u"2004"_s}},
        {});
    row("apostrophe is text", {{id(Id::Name), u"D'Arcy"_s}}, {u"2004004"_s});
    row("injection is text", {{id(Id::Name), u"' OR '1'='1"_s}}, {});
    // Comparison is exact: "3" does not match the stored "3 ".
    row("trailing blank must match", {{id(Id::Building), u"3"_s}}, {});
    row("trailing blank matched", {{id(Id::Building), u"3 "_s}}, {u"2004004"_s});
    row("percent is no pattern", {{id(Id::Building), u"%"_s}}, {});
    // "A_" would match the stored "A%" if the underscore acted as a wildcard.
    row("underscore is no pattern", {{id(Id::Building), u"3 "_s}, {id(Id::Room), u"A_"_s}}, {});
    row("percent matched as text", {{id(Id::Building), u"3 "_s}, {id(Id::Room), u"A%"_s}, {id(Id::Bed), u"_"_s}},
        {u"2004004"_s});
    row("value ending in AND", {{id(Id::StudentNo), u"2004001 AND"_s}}, {});
}

void TestSelectPerson::conditions() {
    QFETCH(Texts, texts);
    QFETCH(QStringList, listed);

    // A former result must not survive the query.
    setText(*m_form, Id::StudentNo, u"2004005"_s);
    // Lists 2004005 first, so the comparison below shows whether the next query clears old rows.
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 1);

    fill(texts);
    // Created after the first query, so only the boxes of the query under test are recorded.
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(listColumn(*m_form, List, u"学号"_s), listed);
    // A miss keeps every typed field for correcting; a match empties all eight fields instead.
    if (listed.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{NotFound});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
        for (const auto& [id, value] : texts)
            QCOMPARE(text(*m_form, id), value);
    } else {
        QCOMPARE(answerer.texts(), QStringList());
        for (const char16_t* field : AllFields)
            QCOMPARE(text(*m_form, field), QString());
    }
}

// The first query succeeds and, as conditions shows, empties every field, so building is blank
// when the other five fields are filled below.
void TestSelectPerson::refusedWithoutKey() {
    setText(*m_form, Id::Building, u"1"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 3);

    const Texts others = {{id(Id::College), u"信息学院"_s},
                          {id(Id::Year), u"2004"_s},
                          {id(Id::Class), u"计01"_s},
                          {id(Id::Room), u"101"_s},
                          {id(Id::Bed), u"1"_s}};
    fill(others);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(answerer.texts(), QStringList{NoKey});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    // The refused query also empties the three rows listed before it.
    QCOMPARE(rowCount(*m_form, List), 0);
    for (const auto& [id, value] : others)
        QCOMPARE(text(*m_form, id), value);
}

void TestSelectPerson::listsEveryColumn() {
    setText(*m_form, Id::StudentNo, u"2004003"_s);
    click(*m_form, Id::Query);
    // The thirteen cells follow header order; sex, the 年制 column, phone, check-in date and fee are
    // columns addResident was not given.
    QCOMPARE(listRow(*m_form, List, 0),
             QStringList({u"2004003"_s, u"张三"_s, u"男"_s, u"4"_s, u"2005"_s, u"英01"_s, u"外语学院"_s, u"5186688"_s,
                          u"2005-09-01"_s, u"2"_s, u"201"_s, u"1"_s, u"880"_s}));
}

void TestSelectPerson::clearKeepsFields() {
    setText(*m_form, Id::Building, u"1"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 3);
    setText(*m_form, Id::Name, u"张三"_s);
    // Clear empties the list but leaves the name typed after the query.
    click(*m_form, Id::Clear);
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(text(*m_form, Id::Name), u"张三"_s);
}

// The first row, or a later one, cannot be read: the failure shows, no part of the result.
void TestSelectPerson::failedReadLeavesListEmpty_data() {
    QTest::addColumn<int>("failingRow");
    QTest::newRow("first row") << 1;
    QTest::newRow("third row") << 3;
}

void TestSelectPerson::failedReadLeavesListEmpty() {
    QFETCH(int, failingRow);
    setText(*m_form, Id::Building, u"1"_s);
    // Rows are counted from 1, as the "first row" case passes 1. The failure is reset with 0 right
    // after the click.
    connection().failRow(failingRow);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    connection().failRow(0);
    QCOMPARE(answerer.texts(), QStringList{injectedFailureText()});
    // In the "third row" case two rows were already read, yet none of them may be listed.
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(text(*m_form, Id::Building), u"1"_s);
}

// 20 bytes: ten Chinese characters, or twenty digits.
void TestSelectPerson::chineseTextLimit() {
    // The eleventh character is dropped and the first ten kept; likewise the twenty-first digit
    // below.
    type(*m_form, Id::Name, u"一二三四五六七八九十百"_s);
    QCOMPARE(text(*m_form, Id::Name), u"一二三四五六七八九十"_s);
    type(*m_form, Id::StudentNo, u"123456789012345678901"_s);
    QCOMPARE(text(*m_form, Id::StudentNo), u"12345678901234567890"_s);
}

QTEST_MAIN(TestSelectPerson)
#include "test_selectperson.moc"

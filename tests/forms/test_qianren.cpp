/*
 * Exercises the query form for checked-out residents. init seeds four fully filled StudentQian
 * rows, and listedNames reads the name column of the result table, sorted. queries runs each data
 * row right after a building-1 query, so a refused or empty result is shown to clear the earlier
 * list; other tests check headers and cell values, which fields a query empties, the Clear button,
 * and Enter and Escape.
 */
#include "forms/residence/CQianRenDlg.h"
#include "tests/forms/FormKit.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CQianRenDlg::Id;

namespace {

// The table's object name, from the Id constant, for helpers that look widgets up by string.
const QString List = QString::fromUtf16(Id::List);
// Building is required: this refusal comes even when other fields are filled.
const QString NoBuilding = u"请您输入要查询的迁出人员的栋号！"_s;
const QString NoRecord = u"没有你要查询的迁出人员记录，请检查你输入的条件是否正确！"_s;

// Columns other than number, name, college, building, room and bed get the same values in every
// row; the fee is inserted as the number 880.5 and listed as "880.5".
void addCheckedOut(zorv::Connection& db, const QString& studentNo, const QString& name, const QString& college,
                   const QString& building, const QString& room, const QString& bed) {
    db.insert(u"StudentQian"_s,
              {u"学号"_s, u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"学院"_s, u"电话"_s, u"入住日期"_s,
               u"栋号"_s, u"房间号"_s, u"床位号"_s, u"住宿费"_s, u"迁出日期"_s, u"迁出原因"_s},
              {studentNo, name, u"女"_s, u"4"_s, u"2004"_s, u"计0401"_s, college, u"5186688"_s, u"2004-09-01"_s,
               building, room, bed, 880.5, u"2006-07-01"_s, u"毕业"_s});
}

} // namespace

// Checked out of building 1: 张三 (1/108 bed 1, 信息学院) and 李四 (1/109 bed 2, 外语学院);
// of building 2: 王五 (2/108 bed 1, 信息学院); of O'Neil: D'Arcy.
class TestQianRen : public FormSuiteBase {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void queries_data();
    void queries();
    void listsWhatCheckOutWrote();
    void fieldsAfterQueries();
    void clearEmptiesTheListOnly();
    void keysCloseWithoutQuery_data();
    void keysCloseWithoutQuery();

private:
    QStringList listedNames();

    zorv::CQianRenDlg* m_form = nullptr;
};

void TestQianRen::init() {
    m_form = &open<zorv::CQianRenDlg>([](zorv::Connection& db) {
        addCheckedOut(db, u"2004001"_s, u"张三"_s, u"信息学院"_s, u"1"_s, u"108"_s, u"1"_s);
        addCheckedOut(db, u"2004002"_s, u"李四"_s, u"外语学院"_s, u"1"_s, u"109"_s, u"2"_s);
        addCheckedOut(db, u"2004003"_s, u"王五"_s, u"信息学院"_s, u"2"_s, u"108"_s, u"1"_s);
        // Apostrophes in number, name and building, and a room written like an SQL condition,
        // which must match only literally.
        addCheckedOut(db, u"2004'04"_s, u"D'Arcy"_s, u"信息学院"_s, u"O'Neil"_s, u"1' OR '1'='1"_s, u"1"_s);
    });
}

// Sorted so the comparison does not depend on the order the form lists rows.
QStringList TestQianRen::listedNames() {
    QStringList names;
    for (int row = 0; row < rowCount(*m_form, List); ++row)
        names.append(listCell(*m_form, List, row, u"姓名"_s));
    names.sort();
    return names;
}

// Each query runs after one that listed building 1, so a refused or empty query shows
// an emptied list.
void TestQianRen::queries_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message"); // empty: listed
    QTest::addColumn<QStringList>("names");

    // Field ids as strings, since Texts pairs hold QStrings.
    const QString StudentNo = id(Id::StudentNo), Name = id(Id::Name), College = id(Id::College),
                  Building = id(Id::Building), Room = id(Id::Room), Bed = id(Id::Bed), Class = id(Id::Class);
    QTest::newRow("building alone") << Texts{{Building, u"1"_s}} << QString() << QStringList{u"张三"_s, u"李四"_s};
    QTest::newRow("no building, other fields filled")
        << Texts{{StudentNo, u"2004001"_s}, {Name, u"张三"_s}} << NoBuilding << QStringList();
    QTest::newRow("building and college")
        << Texts{{Building, u"1"_s}, {College, u"外语学院"_s}} << QString() << QStringList{u"李四"_s};
    QTest::newRow("building, room and bed under the list's names")
        << Texts{{Building, u"2"_s}, {Room, u"108"_s}, {Bed, u"1"_s}} << QString() << QStringList{u"王五"_s};
    QTest::newRow("every field") << Texts{{StudentNo, u"2004001"_s}, {Name, u"张三"_s},    {College, u"信息学院"_s},
                                          {id(Id::Year), u"2004"_s}, {Class, u"计0401"_s}, {Building, u"1"_s},
                                          {Room, u"108"_s},          {Bed, u"1"_s}}
                                 << QString() << QStringList{u"张三"_s};
    QTest::newRow("nothing matches") << Texts{{Building, u"1"_s}, {Room, u"110"_s}} << NoRecord << QStringList();
    // The trailing blank is not trimmed, so building "1 " matches nothing.
    QTest::newRow("building with a blank") << Texts{{Building, u"1 "_s}} << NoRecord << QStringList();
    // Building 1 has no room with this text, so nothing is listed.
    QTest::newRow("hostile room") << Texts{{Building, u"1"_s}, {Room, u"' OR '1'='1"_s}} << NoRecord << QStringList();
    QTest::newRow("apostrophes") << Texts{{Building, u"O'Neil"_s}, {Room, u"1' OR '1'='1"_s}} << QString()
                                 << QStringList{u"D'Arcy"_s};
}

void TestQianRen::queries() {
    QFETCH(Texts, texts);
    QFETCH(QString, message);
    QFETCH(QStringList, names);

    // Two rows are listed first, so a query that lists nothing must empty the list.
    setText(*m_form, Id::Building, u"1"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 2);

    for (const auto& [field, value] : texts)
        setText(*m_form, field, value);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(listedNames(), names);
    // A query that lists rows shows no message box.
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    // Refusals and no-match results both use a Question icon.
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
}

void TestQianRen::listsWhatCheckOutWrote() {
    setTexts(*m_form, {{Id::Building, u"1"_s}, {Id::Name, u"李四"_s}});
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 1);
    // Headers differ from column names (所属学院 for 学院, 房间号码 for 房间号), and 迁出原因 comes before 迁出日期.
    QCOMPARE(headers(*m_form, List), QStringList({u"学号"_s, u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s,
                                                  u"所属学院"_s, u"联系电话"_s, u"入住日期"_s, u"栋号"_s, u"房间号码"_s,
                                                  u"床位号码"_s, u"住宿费用"_s, u"迁出原因"_s, u"迁出日期"_s}));
    QCOMPARE(listRow(*m_form, List, 0),
             QStringList({u"2004002"_s, u"李四"_s, u"女"_s, u"4"_s, u"2004"_s, u"计0401"_s, u"外语学院"_s, u"5186688"_s,
                          u"2004-09-01"_s, u"1"_s, u"109"_s, u"2"_s, u"880.5"_s, u"毕业"_s, u"2006-07-01"_s}));
}

void TestQianRen::fieldsAfterQueries() {
    MessageBoxAnswerer answerer;
    // 1/110 matches nothing, so NoRecord is shown.
    setTexts(*m_form, {{Id::Building, u"1"_s}, {Id::Room, u"110"_s}});
    click(*m_form, Id::Query);
    // Without results the fields keep what was typed; with results they are emptied.
    QCOMPARE(text(*m_form, Id::Room), u"110"_s);
    setText(*m_form, Id::Room, u"108"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 1);
    // After a query with results, all eight condition fields are empty, including the building.
    for (const char16_t* field :
         {Id::StudentNo, Id::Name, Id::College, Id::Year, Id::Class, Id::Building, Id::Room, Id::Bed})
        QCOMPARE(text(*m_form, id(field)), QString());
    // Only the first, empty query produced a box.
    QCOMPARE(answerer.texts(), QStringList{NoRecord});
}

void TestQianRen::clearEmptiesTheListOnly() {
    setText(*m_form, Id::Building, u"1"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 2);
    setText(*m_form, Id::Name, u"张三"_s);
    // Clear empties the list but leaves the typed name.
    click(*m_form, Id::Clear);
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(text(*m_form, Id::Name), u"张三"_s);
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
}

// Enter and Escape act as in a standard dialog: they hide the form, and query nothing.
void TestQianRen::keysCloseWithoutQuery_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestQianRen::keysCloseWithoutQuery() {
    QFETCH(int, key);
    setText(*m_form, Id::Building, u"1"_s);
    MessageBoxAnswerer answerer;
    // The key hides the form; no query ran, so the list stays empty and the typed building is
    // kept.
    press(*m_form, Id::Building, key);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(rowCount(*m_form, List), 0);
    QCOMPARE(text(*m_form, Id::Building), u"1"_s);
}

QTEST_MAIN(TestQianRen)
#include "test_qianren.moc"

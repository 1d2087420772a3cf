/*
 * Qt Test suite for the room-exchange query form, run against a database seeded with four
 * ExchangeRoom rows. Before each test, init opens a new form on those rows. Each test fills the
 * condition fields through the FormKit helpers, clicks Query, and then checks the rows in the list
 * and the message boxes that a MessageBoxAnswerer caught. listed reads one column from every row
 * and sorts it, so the checks do not depend on the order in which the form lists rows.
 */
#include "forms/residence/CTiaoFangDlg.h"
#include "tests/forms/FormKit.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CTiaoFangDlg::Id;

namespace {

const QString List = QString::fromUtf16(Id::List);
const QString NoCondition = u"请输入查询条件！"_s;
const QString NoRecord = u"没有您要查询调换房间的记录，请检查您输入的查询条件是否正确！"_s;

// Inserts one ExchangeRoom row in which only the student number, name, date, former building and
// current building vary. Every other column is fixed: former room 108 bed 1, current room 201 bed
// 2, 男, 4, 2004, 计0401, 信息学院. listsEveryColumn expects exactly these values.
void addMove(zorv::Connection& db, const QString& studentNo, const QString& name, const QString& date,
             const QString& fromBuilding, const QString& toBuilding) {
    db.insert(u"ExchangeRoom"_s,
              {u"学号"_s, u"姓名"_s, u"性别"_s, u"年制"_s, u"年度"_s, u"班级"_s, u"所属学院"_s, u"调换日期"_s,
               u"原栋号"_s, u"原房间号"_s, u"原床位号"_s, u"现栋号"_s, u"现房间号"_s, u"现床位号"_s},
              {studentNo, name, u"男"_s, u"4"_s, u"2004"_s, u"计0401"_s, u"信息学院"_s, date, fromBuilding, u"108"_s,
               u"1"_s, toBuilding, u"201"_s, u"2"_s});
}

} // namespace

// 张三 moved twice (out of building 1, then out of 2), 李四 once out of building 1, and
// D'Arcy out of O'Neil. The form only reads, so there is no write to fail.
class TestTiaoFang : public FormSuiteBase {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void queries_data();
    void queries();
    void listsEveryColumn();
    void fieldsEmptiedAfterResults();
    void keysDoNothing();

private:
    QStringList listed(const QString& column);

    zorv::CTiaoFangDlg* m_form = nullptr;
};

void TestTiaoFang::init() {
    m_form = &open<zorv::CTiaoFangDlg>([](zorv::Connection& db) {
        addMove(db, u"2004001"_s, u"张三"_s, u"2005-09-01"_s, u"1"_s, u"2"_s);
        addMove(db, u"2004001"_s, u"张三"_s, u"2005-10-01"_s, u"2"_s, u"3"_s);
        addMove(db, u"2004002"_s, u"李四"_s, u"2005-09-01"_s, u"1"_s, u"3"_s);
        // Apostrophes in the number, name and former building check that typed quotes are matched
        // as plain text; the "apostrophes" query finds this row by name and building.
        addMove(db, u"2004'03"_s, u"D'Arcy"_s, u"2005-09-01"_s, u"O'Neil"_s, u"1"_s);
    });
}

// The cells are sorted before returning, so 张三's two moves always come back as 2005-09-01, then
// 2005-10-01, whatever order the list shows them in.
QStringList TestTiaoFang::listed(const QString& column) {
    QStringList cells;
    for (int row = 0; row < rowCount(*m_form, List); ++row)
        cells.append(listCell(*m_form, List, row, column));
    cells.sort();
    return cells;
}

// Each query first shows 张三's moves, then runs with the given fields: the list is
// emptied first, whatever the outcome.
void TestTiaoFang::queries_data() {
    QTest::addColumn<QString>("studentNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("message"); // empty: listed
    QTest::addColumn<QStringList>("dates");

    QTest::newRow("all empty") << QString() << QString() << QString() << NoCondition << QStringList();
    // Former building 1 matches 张三's first move and 李四's move, both dated 2005-09-01; D'Arcy left
    // O'Neil and 张三's second move left 2, so neither is listed.
    QTest::newRow("former building alone, any student")
        << QString() << QString() << u"1"_s << QString() << QStringList{u"2005-09-01"_s, u"2005-09-01"_s};
    QTest::newRow("student moved twice") << u"2004001"_s << QString() << QString() << QString()
                                         << QStringList{u"2005-09-01"_s, u"2005-10-01"_s};
    QTest::newRow("number and building") << u"2004001"_s << QString() << u"2"_s << QString()
                                         << QStringList{u"2005-10-01"_s};
    // The conditions are combined: 2004001 is 张三, so asking for it under the name 李四 matches
    // nothing.
    QTest::newRow("name of another number") << u"2004001"_s << u"李四"_s << QString() << NoRecord << QStringList();
    // The trailing blank is not trimmed, so "李四 " matches no stored name.
    QTest::newRow("name with a blank") << QString() << u"李四 "_s << QString() << NoRecord << QStringList();
    // The text is matched as a literal name and selects nothing, rather than widening the search
    // to every row.
    QTest::newRow("hostile name") << QString() << u"' OR '1'='1"_s << QString() << NoRecord << QStringList();
    QTest::newRow("apostrophes") << QString() << u"D'Arcy"_s << u"O'Neil"_s << QString()
                                 << QStringList{u"2005-09-01"_s};
}

void TestTiaoFang::queries() {
    QFETCH(QString, studentNo);
    QFETCH(QString, name);
    QFETCH(QString, building);
    QFETCH(QString, message);
    QFETCH(QStringList, dates);

    // Lists 张三's two rows first, so that an empty or refused query has to remove them for the
    // dates comparison to pass.
    setText(*m_form, Id::StudentNo, u"2004001"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 2);

    setTexts(*m_form, {{Id::StudentNo, studentNo}, {Id::Name, name}, {Id::FormerBuilding, building}});
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(listed(u"调换日期"_s), dates);
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    // Both refusals, the missing condition and the empty result, use the Question icon.
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    // A refused query keeps what was typed.
    QCOMPARE(text(*m_form, Id::Name), name);
}

void TestTiaoFang::listsEveryColumn() {
    setText(*m_form, Id::Name, u"李四"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 1);
    QCOMPARE(listRow(*m_form, List, 0),
             QStringList({u"2004002"_s, u"李四"_s, u"男"_s, u"4"_s, u"2004"_s, u"计0401"_s, u"信息学院"_s,
                          u"2005-09-01"_s, u"1"_s, u"108"_s, u"1"_s, u"3"_s, u"201"_s, u"2"_s}));
}

void TestTiaoFang::fieldsEmptiedAfterResults() {
    // Together these three conditions match only 张三's first move, out of building 1.
    setTexts(*m_form, {{Id::StudentNo, u"2004001"_s}, {Id::Name, u"张三"_s}, {Id::FormerBuilding, u"1"_s}});
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 1);
    for (const char16_t* field : {Id::StudentNo, Id::Name, Id::FormerBuilding})
        QCOMPARE(text(*m_form, id(field)), QString());
    // Pressed again: nothing to search by, and the list is emptied.
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    QCOMPARE(answerer.texts(), QStringList{NoCondition});
    QCOMPARE(rowCount(*m_form, List), 0);
}

// Neither Return nor Escape in the name field queries or closes the dialog: it stays visible, no
// box appears and the list stays empty.
void TestTiaoFang::keysDoNothing() {
    setText(*m_form, Id::Name, u"李四"_s);
    MessageBoxAnswerer answerer;
    press(*m_form, Id::Name, Qt::Key_Return);
    press(*m_form, Id::Name, Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(rowCount(*m_form, List), 0);
}

QTEST_MAIN(TestTiaoFang)
#include "test_tiaofang.moc"

/*
 * Tests the per-student repair dialog against a RepairPri table of four rows. Records are keyed by
 * student number, name and repair date, as key builds them, and item reads one stored item by such
 * a key. The tests cover the list layout, which conditions list which rows, replacing a loaded
 * record on save with duplicate keys refused, a refused save that leaves the stored record in
 * place across a reconnect, and deletion. load runs a query and then Modify, and every change case
 * starts from it. failureCases gives the base suite an edit and a delete to run under injected
 * failures.
 */
#include "data/DateText.h"
#include "forms/repairs/CSelectSXiu.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

#include <QDateEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CSelectSXiu::Id;

namespace {

const QString List = id(Id::List);
const QString Loaded = u"切近，修改后一定要保存修改，否则信息会丢失！！！"_s;
const QString Duplicate = u"您保存的修改记录重复，请正确修改！"_s;

// Column/value pairs that select one RepairPri row for dbValue.
zorv::Row key(const QString& studentNo, const QString& name, const QString& date) {
    return {{u"学号"_s, studentNo}, {u"姓名"_s, name}, {u"维修日期"_s, date}};
}

// texts holds student number, name, date, item and year; amount is passed apart as a number.
void addRepair(zorv::Connection& db, const QStringList& texts, double amount, const QString& compensation) {
    db.insert(u"RepairPri"_s,
              {u"学号"_s, u"姓名"_s, u"维修日期"_s, u"维修物品"_s, u"年度"_s, u"折算金额"_s, u"是否赔偿"_s},
              {texts[0], texts[1], texts[2], texts[3], texts[4], amount, compensation});
}

} // namespace

class TestSelectSXiu : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void controlsDoNotOverlap();

    void listColumns();
    void query_data();
    void query();
    void change_data();
    void change();
    void nothingLostBetweenLoadAndSave();
    void deleteAsksWithoutNaming();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Queries the student number and name and loads the last row listed (boxes answered Yes).
    void load(const QString& studentNo, const QString& name);
    // Returns an empty string when no row has the key, which change uses to show that a key has
    // moved.
    QString item(const zorv::Row& key) { return dbValue(connection(), u"RepairPri"_s, key, u"维修物品"_s); }

    zorv::CSelectSXiu* m_form = nullptr;
};

void TestSelectSXiu::init() {
    m_form = &open<zorv::CSelectSXiu>([](zorv::Connection& db) {
        // The two 张三 rows differ only by date. 张叁 shares number and date with the first, so the
        // name is part of the key. The last row puts apostrophes in both number and name.
        addRepair(db, {u"2004001"_s, u"张三"_s, u"2005-07-03"_s, u"桌子"_s, u"2004"_s}, 30, u"是"_s);
        addRepair(db, {u"2004001"_s, u"张三"_s, u"2005-07-04"_s, u"椅子"_s, u"2004"_s}, 20, u"否"_s);
        addRepair(db, {u"2004001"_s, u"张叁"_s, u"2005-07-03"_s, u"床"_s, u"2005"_s}, 10, u"部分"_s);
        addRepair(db, {u"2004'02"_s, u"D'Arcy"_s, u"2005-01-09"_s, u"锁"_s, u"2004"_s}, 5, u"是"_s);
    });
}

void TestSelectSXiu::load(const QString& studentNo, const QString& name) {
    setTexts(*m_form, {{Id::StudentNo, studentNo}, {Id::Name, name}});
    click(*m_form, Id::Query);
    click(*m_form, Id::Modify);
}

void TestSelectSXiu::listColumns() {
    // The first header carries three leading blanks and must match exactly.
    QCOMPARE(headers(*m_form, List), QStringList({u"   学号"_s, u"姓名"_s, u"维修日期"_s, u"维修物品"_s, u"年度"_s,
                                                  u"折算金额"_s, u"是否赔偿"_s}));
    QCOMPARE(widths(*m_form, List), QList<int>({85, 85, 85, 160, 85, 85, 85}));
}

void TestSelectSXiu::query_data() {
    addQueryCaseColumns(); // rows: name and date of each row listed

    // A name alone is refused: the student number is required.
    QTest::newRow("student number empty")
        << Texts{{id(Id::Name), u"张三"_s}} << QStringList() << u"请您输入您要查询的记录的学号！"_s;
    // With no name given, 张叁's row is listed along with both 张三 rows.
    QTest::newRow("student number only, any name")
        << Texts{{id(Id::StudentNo), u"2004001"_s}}
        << QStringList{u"张三 2005-07-03"_s, u"张三 2005-07-04"_s, u"张叁 2005-07-03"_s} << QString();
    QTest::newRow("name") << Texts{{id(Id::StudentNo), u"2004001"_s}, {id(Id::Name), u"张叁"_s}}
                          << QStringList{u"张叁 2005-07-03"_s} << QString();
    // Year 2004 drops 张叁's 2005 row and compensation 否 keeps only 07-04.
    QTest::newRow("year and compensation")
        << Texts{{id(Id::StudentNo), u"2004001"_s}, {id(Id::Year), u"2004"_s}, {id(Id::Compensation), u"否"_s}}
        << QStringList{u"张三 2005-07-04"_s} << QString();
    QTest::newRow("apostrophes") << Texts{{id(Id::StudentNo), u"2004'02"_s}, {id(Id::Name), u"D'Arcy"_s}}
                                 << QStringList{u"D'Arcy 2005-01-09"_s} << QString();
    QTest::newRow("none") << Texts{{id(Id::StudentNo), u"2004001"_s}, {id(Id::Year), u"2006"_s}} << QStringList()
                          << u"没有您要查询的维修记录，请确认您输入的条件是否正确！"_s;
}

void TestSelectSXiu::query() {
    checkQueryCase(*m_form, Id::Query, List, u"姓名"_s, u"维修日期"_s);
}

// After loading 2004001 张三 of 2005-07-04, some fields change and the record is saved.
void TestSelectSXiu::change_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message"); // empty: saved in place of the loaded record

    QTest::newRow("other item") << Texts{{id(Id::Item), u"柜子"_s}} << QDate(2005, 7, 4) << QString();
    // Keeping 张三 and moving to 07-03 collides with the 桌子 record.
    QTest::newRow("a date the person has") << Texts{} << QDate(2005, 7, 3) << Duplicate;
    // Changing the name to 李四 makes the key (2004001, 李四, 2005-07-03) new, so the save goes
    // through.
    QTest::newRow("same number and date, other name")
        << Texts{{id(Id::Name), u"李四"_s}} << QDate(2005, 7, 3) << QString();
}

void TestSelectSXiu::change() {
    QFETCH(Texts, texts);
    QFETCH(QDate, date);
    QFETCH(QString, message);

    MessageBoxAnswerer answerer;
    load(u"2004001"_s, u"张三"_s);
    // The confirmation names both number and name, then Loaded follows once the record fills the
    // fields.
    QCOMPARE(answerer.texts(), QStringList({u"您确定要修改学号为2004001的张三同学的维修记录信息吗？"_s, Loaded}));
    answerer.clear();
    setTexts(*m_form, texts);
    m_form->findChild<QDateEdit*>(id(Id::Date))->setDate(date);
    const QString name = text(*m_form, Id::Name);
    const QString newItem = text(*m_form, Id::Item);
    click(*m_form, Id::Save);

    const zorv::Row loaded = key(u"2004001"_s, u"张三"_s, u"2005-07-04"_s);
    // DateText::fromDate gives the stored text of the picked date, so the key can be looked up.
    const zorv::Row saved = key(u"2004001"_s, name, zorv::DateText::fromDate(date));
    QCOMPARE(answerer.texts(), boxes(message));
    // The count stays 4 in every case: a save replaces the loaded record and never adds one.
    QCOMPARE(database().count(u"RepairPri"_s), 4);
    QCOMPARE(item(key(u"2004001"_s, u"张三"_s, u"2005-07-03"_s)), u"桌子"_s);
    if (!message.isEmpty()) {
        QCOMPARE(item(loaded), u"椅子"_s);
        return;
    }
    QCOMPARE(item(saved), newItem);
    // Unchanged key: the loaded row itself holds the new item. A moved key (the 李四 case) leaves
    // nothing under the old one.
    QCOMPARE(item(loaded), saved == loaded ? newItem : QString());
    QCOMPARE(listCell(*m_form, List, rowCount(*m_form, List) - 1, u"维修物品"_s), newItem);
}

void TestSelectSXiu::nothingLostBetweenLoadAndSave() {
    MessageBoxAnswerer answerer;
    load(u"2004001"_s, u"张三"_s);
    setText(*m_form, Id::Year, QString());
    click(*m_form, Id::Save);
    // Emptying the year refuses the save.
    QCOMPARE(answerer.texts().last(), u"当数据为空的时候不可以保存！"_s);
    click(*m_form, Id::Close);
    // Reconnecting shows the loaded record survived a refused save followed by closing.
    const std::unique_ptr<zorv::Connection> reopened = closeAndReconnect();
    QCOMPARE(dbValue(*reopened, u"RepairPri"_s, key(u"2004001"_s, u"张三"_s, u"2005-07-04"_s), u"维修物品"_s),
             u"椅子"_s);
}

void TestSelectSXiu::deleteAsksWithoutNaming() {
    setTexts(*m_form, {{Id::StudentNo, u"2004'02"_s}});
    click(*m_form, Id::Query);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Delete);
    // Unlike Modify, the delete confirmation names no student.
    QCOMPARE(answerer.texts(), QStringList{u"您确定要删除此条维修记录吗？"_s});
    QCOMPARE(database().count(u"RepairPri"_s), 3);
    QCOMPARE(rowCount(*m_form, List), 0);
    // The list is empty now, so a second Delete only asks for a row to be picked.
    click(*m_form, Id::Delete);
    QCOMPARE(answerer.texts().last(), u"请您选中要删除的记录，然后再操作！"_s);
}

QList<FailureCase> TestSelectSXiu::failureCases() {
    // Saves the loaded record unchanged; the delete case removes the apostrophe row.
    const auto change = [this] {
        load(u"2004001"_s, u"张三"_s);
        click(*m_form, Id::Save);
    };
    return editorFailureCases(change, findAndDelete<Id>(m_form, Id::StudentNo, u"2004'02"_s));
}

void TestSelectSXiu::controlsDoNotOverlap() {
    QCOMPARE(overlappingControls(*m_form), QStringList());
}

QTEST_MAIN(TestSelectSXiu)
#include "test_selectsxiu.moc"

/*
 * Qt Test suite for the violation edit form, where a user queries violations, loads one into the
 * edit fields with Modify, then saves or deletes it. init seeds four WeiJi rows: 张三's unprocessed
 * record of 2006-03-07 and processed record of 2006-03-08, 李四's record in building 2, and D'Arcy's
 * record in building O'Neil. Modify asks for confirmation, moves the chosen row from the list into
 * the fields, and warns that changes must be saved. Save replaces the loaded record and refuses a
 * key that collides with another record; Delete asks before it removes anything. Records are found
 * by student number, name and date through key.
 */
#include "forms/discipline/CWeiJiCDlg.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

#include <QDateEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CWeiJiCDlg::Id;

namespace {

const QString List = id(Id::List);
const QString Loaded = u"切近，修改后一定要保存修改，否则信息会丢失！！！"_s;
const QString Empty = u"当数据为空的时候不可以保存！"_s;

// The three columns that identify one violation record, in the form dbValue and dbRow take.
zorv::Row key(const QString& studentNo, const QString& name, const QString& date) {
    return {{u"学号"_s, studentNo}, {u"姓名"_s, name}, {u"日期"_s, date}};
}

// 学号, 姓名, 日期, 栋号, 学院, 是否处理; the other columns are fixed.
void addViolation(zorv::Connection& db, const QStringList& v) {
    // v[3], the building, goes to 栋号 and v[4], the college, to 学院, which is the reverse of their
    // order in the column list.
    db.insert(u"WeiJi"_s,
              {u"学号"_s, u"姓名"_s, u"日期"_s, u"学院"_s, u"班级"_s, u"栋号"_s, u"房间号"_s, u"床位号"_s,
               u"违纪原因"_s, u"是否处理"_s, u"处理结果"_s},
              {v[0], v[1], v[2], v[4], u"计0501"_s, v[3], u"108"_s, u"1"_s, u"晚归"_s, v[5], u"待定"_s});
}

} // namespace

class TestWeiJiC : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void controlsDoNotOverlap();

    void query_data();
    void query();
    void markDealtWith();
    void saveChecks_data();
    void saveChecks();
    void saveCollidingIsRefused();
    void nothingLostBetweenLoadAndSave();
    void deleteRecord_data();
    void deleteRecord();
    void highlightedRowIsPickedAfterADelete_data();
    void highlightedRowIsPickedAfterADelete();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Finds the student's violations and loads the last one listed (boxes answered Yes).
    void load(const QString& studentNo);
    // Reads empty for a record that no longer exists, which is what the delete and re-date tests
    // check for.
    QString processed(const zorv::Row& key) { return dbValue(connection(), u"WeiJi"_s, key, u"是否处理"_s); }

    zorv::CWeiJiCDlg* m_form = nullptr;
};

void TestWeiJiC::init() {
    m_form = &open<zorv::CWeiJiCDlg>([](zorv::Connection& db) {
        addViolation(db, {u"2004001"_s, u"张三"_s, u"2006-03-07"_s, u"1"_s, u"信息学院"_s, u"否"_s});
        addViolation(db, {u"2004001"_s, u"张三"_s, u"2006-03-08"_s, u"1"_s, u"信息学院"_s, u"是"_s});
        addViolation(db, {u"2004002"_s, u"李四"_s, u"2006-03-07"_s, u"2"_s, u"信息学院"_s, u"否"_s});
        addViolation(db, {u"2004'03"_s, u"D'Arcy"_s, u"2006-03-07"_s, u"O'Neil"_s, u"外语学院"_s, u"否"_s});
    });
}

void TestWeiJiC::load(const QString& studentNo) {
    setText(*m_form, Id::FindStudentNo, studentNo);
    click(*m_form, Id::Query);
    click(*m_form, Id::Modify);
}

void TestWeiJiC::query_data() {
    addQueryCaseColumns(); // rows: student number and date of each row listed

    // College and flag alone are refused with this message; the student number alone, or the name
    // with the flag, is enough to query.
    const QString needed = u"请您输入要查询的违纪学生的栋号！"_s;
    const QString none = u"没有您要查询的违纪学生的记录，请检查您输入的条件是否正确！"_s;
    QTest::newRow("nothing") << Texts{} << QStringList() << needed;
    QTest::newRow("college and flag are not enough")
        << Texts{{id(Id::FindCollege), u"信息学院"_s}, {id(Id::FindProcessed), u"否"_s}} << QStringList() << needed;
    QTest::newRow("student number") << Texts{{id(Id::FindStudentNo), u"2004001"_s}}
                                    << QStringList{u"2004001 2006-03-07"_s, u"2004001 2006-03-08"_s} << QString();
    QTest::newRow("name and flag") << Texts{{id(Id::FindName), u"张三"_s}, {id(Id::FindProcessed), u"是"_s}}
                                   << QStringList{u"2004001 2006-03-08"_s} << QString();
    QTest::newRow("building and college")
        << Texts{{id(Id::FindBuilding), u"O'Neil"_s}, {id(Id::FindCollege), u"外语学院"_s}}
        << QStringList{u"2004'03 2006-03-07"_s} << QString();
    // Building 2 holds only 李四's unprocessed record, so asking for processed ones finds nothing.
    QTest::newRow("none") << Texts{{id(Id::FindBuilding), u"2"_s}, {id(Id::FindProcessed), u"是"_s}} << QStringList()
                          << none;
}

void TestWeiJiC::query() {
    checkQueryCase(*m_form, Id::Query, List, u"学号"_s, u"日期"_s);
    QFETCH(Texts, texts);
    QFETCH(QString, message);
    // Found: the conditions are emptied; refused: kept for correcting.
    for (const auto& [id, value] : texts)
        QCOMPARE(text(*m_form, id), message.isEmpty() ? QString() : value);
}

void TestWeiJiC::markDealtWith() {
    MessageBoxAnswerer answerer;
    setText(*m_form, Id::FindStudentNo, u"2004002"_s);
    click(*m_form, Id::Query);
    click(*m_form, Id::Modify);
    // Two boxes appear: the confirmation naming the student, then the reminder to save.
    QCOMPARE(answerer.texts(), QStringList({u"您确定要修改李四同学的违纪记录吗？"_s, Loaded}));
    QCOMPARE(text(*m_form, Id::Bed), u"1"_s);
    QCOMPARE(text(*m_form, Id::Processed), u"否"_s);
    QCOMPARE(m_form->findChild<QDateEdit*>(id(Id::Date))->date(), QDate(2006, 3, 7));
    // The loaded record leaves the list, which held only that record.
    QCOMPARE(rowCount(*m_form, List), 0);

    setTexts(*m_form, {{Id::Processed, u"是"_s}, {Id::Result, u"警告"_s}});
    click(*m_form, Id::Save);
    // A successful save adds no box.
    QCOMPARE(answerer.texts().size(), 2);
    const zorv::Row record = key(u"2004002"_s, u"李四"_s, u"2006-03-07"_s);
    // Still four records, so the save replaced 李四's record instead of adding one.
    QCOMPARE(database().count(u"WeiJi"_s), 4);
    QCOMPARE(processed(record), u"是"_s);
    QCOMPARE(dbValue(connection(), u"WeiJi"_s, record, u"处理结果"_s), u"警告"_s);
    QCOMPARE(listCell(*m_form, List, 0, u"是否处理"_s), u"是"_s);
    // After saving, the edit fields are cleared and the saved record appears again as the first
    // row of the list.
    QCOMPARE(text(*m_form, Id::StudentNo), QString());
    QCOMPARE(text(*m_form, Id::Processed), QString());
}

void TestWeiJiC::saveChecks_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message");

    const QString illegal = u"非法的保存操作！"_s;
    // Emptying the student number gives the illegal-save message, not the empty-data one, even
    // with the name also empty.
    QTest::newRow("student number first") << Texts{{id(Id::StudentNo), {}}, {id(Id::Name), {}}} << illegal;
    for (const char16_t* field :
         {Id::Name, Id::College, Id::Class, Id::Building, Id::Room, Id::Bed, Id::Reason, Id::Processed, Id::Result})
        QTest::addRow("%s empty", qPrintable(id(field))) << Texts{{id(field), {}}} << Empty;
}

void TestWeiJiC::saveChecks() {
    QFETCH(Texts, texts);
    QFETCH(QString, message);

    MessageBoxAnswerer answerer;
    load(u"2004002"_s);
    // Drops the confirmation and reminder from loading, so only the save's boxes are compared.
    answerer.clear();
    setTexts(*m_form, texts);
    checkWarnedUnchanged(*m_form, connection(), answerer, Id::Save, message);
}

void TestWeiJiC::saveCollidingIsRefused() {
    MessageBoxAnswerer answerer;
    load(u"2004001"_s); // the record of 2006-03-08
    answerer.clear();
    // Moving 张三's 2006-03-08 record to 2006-03-07 would give it the same key as his other record.
    m_form->findChild<QDateEdit*>(id(Id::Date))->setDate(QDate(2006, 3, 7));
    const QStringList before = snapshot(connection());
    click(*m_form, Id::Save);
    QCOMPARE(answerer.texts(), QStringList{u"您保存的修改记录重复，请正确修改！"_s});
    QCOMPARE(snapshot(connection()), before);
    // The refused edit keeps its fields, so the date can be corrected.
    QCOMPARE(text(*m_form, Id::StudentNo), u"2004001"_s);
    // Moved to a free day, it is saved and the old day's record is gone.
    m_form->findChild<QDateEdit*>(id(Id::Date))->setDate(QDate(2006, 3, 9));
    click(*m_form, Id::Save);
    QCOMPARE(processed(key(u"2004001"_s, u"张三"_s, u"2006-03-08"_s)), QString());
    QCOMPARE(processed(key(u"2004001"_s, u"张三"_s, u"2006-03-09"_s)), u"是"_s);
    // The record of 2006-03-07 is untouched, while the moved record carries its 是 to 2006-03-09.
    QCOMPARE(processed(key(u"2004001"_s, u"张三"_s, u"2006-03-07"_s)), u"否"_s);
}

void TestWeiJiC::nothingLostBetweenLoadAndSave() {
    MessageBoxAnswerer answerer;
    load(u"2004002"_s);
    setText(*m_form, Id::FindBuilding, u"1"_s);
    click(*m_form, Id::Query); // another action between the two steps
    click(*m_form, Id::Close);
    QVERIFY(!m_form->isVisible());
    // After reconnecting, 李四's record is still in the table: loading takes it off the list but
    // does not delete it.
    const std::unique_ptr<zorv::Connection> reopened = closeAndReconnect();
    QCOMPARE(dbValue(*reopened, u"WeiJi"_s, key(u"2004002"_s, u"李四"_s, u"2006-03-07"_s), u"违纪原因"_s), u"晚归"_s);
}

void TestWeiJiC::deleteRecord_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("yes") << QMessageBox::Yes;
    QTest::newRow("no") << QMessageBox::No;
}

void TestWeiJiC::deleteRecord() {
    QFETCH(QMessageBox::StandardButton, answer);

    MessageBoxAnswerer answerer;
    // Nothing is listed yet, so this click shows no box; the comparison below expects only the
    // delete confirmation.
    click(*m_form, Id::Delete); // disabled: nothing listed yet
    setText(*m_form, Id::FindStudentNo, u"2004'03"_s);
    click(*m_form, Id::Query);
    // Answers the next confirmation with the button this data row chooses.
    answerer.expect(answer);
    click(*m_form, Id::Delete);
    QCOMPARE(answerer.texts(), QStringList{u"您确定要删除此条维修记录吗？"_s});
    const bool deleted = answer == QMessageBox::Yes;
    QCOMPARE(processed(key(u"2004'03"_s, u"D'Arcy"_s, u"2006-03-07"_s)), deleted ? QString() : u"否"_s);
    // Deleting takes the table from 4 records to 3; answering No leaves all 4 and keeps the row
    // listed.
    QCOMPARE(database().count(u"WeiJi"_s), deleted ? 3 : 4);
    QCOMPARE(rowCount(*m_form, List), deleted ? 0 : 1);
    if (deleted) {
        // With the only row gone, nothing is highlighted, so Delete asks for a record to be
        // chosen.
        click(*m_form, Id::Delete);
        QCOMPARE(answerer.texts().last(), u"请您选中要删除的记录，然后再操作！"_s);
    }
}

// Whatever row the list highlights after a delete (or a load, which takes its row off the
// list) is the one the buttons act on; without a highlight they ask for a pick.
void TestWeiJiC::highlightedRowIsPickedAfterADelete_data() {
    QTest::addColumn<int>("picked");
    QTest::addColumn<bool>("load"); // Modify instead of Delete takes the row off
    QTest::newRow("delete the first") << 0 << false;
    QTest::newRow("delete the last") << 1 << false;
    QTest::newRow("load the first") << 0 << true;
    QTest::newRow("load the last") << 1 << true;
}

void TestWeiJiC::highlightedRowIsPickedAfterADelete() {
    QFETCH(int, picked);
    QFETCH(bool, load);

    setText(*m_form, Id::FindStudentNo, u"2004001"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 2);
    auto* list = m_form->findChild<zorv::ResultList*>(List);
    list->selectRow(picked);
    MessageBoxAnswerer answerer;
    click(*m_form, load ? Id::Modify : Id::Delete);
    QCOMPARE(rowCount(*m_form, List), 1);
    const QString left = listCell(*m_form, List, 0, u"日期"_s);
    // Row 0 is 2006-03-07, so acting on row 0 leaves 2006-03-08, and acting on row 1 leaves
    // 2006-03-07.
    QCOMPARE(left, picked == 0 ? u"2006-03-08"_s : u"2006-03-07"_s);

    const QModelIndexList highlighted = list->selectionModel()->selectedRows();
    click(*m_form, Id::Modify);
    // Without a highlight, Modify asks for a pick and loads nothing.
    if (highlighted.isEmpty()) {
        QCOMPARE(answerer.texts().last(), u"请您选中要修改的房间"_s);
        return;
    }
    // The remaining row is loaded: the list is empty and its violation is in the fields.
    QCOMPARE(rowCount(*m_form, List), 0);
    // The date field holds the date of the row that remained.
    QCOMPARE(m_form->findChild<QDateEdit*>(id(Id::Date))->date(), QDate::fromString(left, Qt::ISODate));
}

QList<FailureCase> TestWeiJiC::failureCases() {
    const auto change = [this] {
        // Loads 李四's record, marks it processed and saves; the list must be empty afterwards.
        load(u"2004002"_s);
        setText(*m_form, Id::Processed, u"是"_s);
        click(*m_form, Id::Save);
        QCOMPARE(rowCount(*m_form, List), 0);
    };
    // Pairs this save with a find-and-delete of 李四's record for the editor's failure cases.
    return editorFailureCases(change, findAndDelete<Id>(m_form, Id::FindStudentNo, u"2004002"_s));
}

void TestWeiJiC::controlsDoNotOverlap() {
    QCOMPARE(overlappingControls(*m_form), QStringList());
}

QTEST_MAIN(TestWeiJiC)
#include "test_weijic.moc"

/*
 * Tests the room repair dialog against a RepairPub table of six rows keyed by building, room and
 * repair date. It covers the list layout, and Modify and Delete staying disabled until a query. It
 * also covers which fields act as query conditions and loading the last listed row behind a Yes/No
 * confirmation. Saves are tested in several ways: in place of the loaded record, refused as empty,
 * non-numeric or duplicate, as an addition when nothing was loaded, and for a stored date text
 * outside yyyy-MM-dd. snapshot compares the whole table before and after refused saves.
 * nothingLostBetweenLoadAndSave, a reconnect and failureCases show the loaded record stays stored
 * until a save succeeds.
 */
#include "data/DateText.h"
#include "forms/repairs/CSelectXiuDlg.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

#include <QDateEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CSelectXiuDlg::Id;

namespace {

const QString List = id(Id::List);
// Shown when Modify or Delete finds no listed row.
const QString PickRow = u"请您选中要修改的房间，然后再操作！"_s;
const QString Loaded = u"切近，修改后一定要保存修改，否则信息会丢失！！！"_s;
const QString Duplicate = u"您保存的修改记录重复，请正确修改！"_s;
// Shown when a required field is empty on save.
const QString Empty = u"当数据为空的时候不可以保存！"_s;
const QString NotFound = u"没有您要查询的维修记录，请确认您输入的条件是否正确！"_s;

zorv::Row key(const QString& building, const QString& room, const QString& date) {
    return {{u"栋号"_s, building}, {u"房间号码"_s, room}, {u"维修日期"_s, date}};
}

// texts holds building, room, date, item and responsible person; amount is passed apart as a
// number.
void addRepair(zorv::Connection& db, const QStringList& texts, double amount, const QString& compensation) {
    db.insert(u"RepairPub"_s,
              {u"栋号"_s, u"房间号码"_s, u"维修日期"_s, u"维修物品"_s, u"责任人"_s, u"折算金额"_s, u"是否赔偿"_s},
              {texts[0], texts[1], texts[2], texts[3], texts[4], amount, compensation});
}

} // namespace

class TestSelectXiu : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void controlsDoNotOverlap();

    void listColumns();
    void query_data();
    void query();
    void modify_data();
    void modify();
    void change_data();
    void change();
    void saveChecks_data();
    void saveChecks();
    void nothingLostBetweenLoadAndSave();
    void saveAloneAdds();
    void deleteRecord_data();
    void deleteRecord();
    void rowActionsNeedARow();
    void dateTextOutOfLayout();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Queries the building and room and loads the last row listed (boxes answered Yes).
    void load(const QString& building, const QString& room);
    QDate pickedDate() const;
    QString item(const zorv::Row& key) { return dbValue(connection(), u"RepairPub"_s, key, u"维修物品"_s); }

    zorv::CSelectXiuDlg* m_form = nullptr;
};

void TestSelectXiu::init() {
    m_form = &open<zorv::CSelectXiuDlg>([](zorv::Connection& db) {
        // 1/108 has two dates, and 07-04 is listed after 07-03, so load picks the 窗 record. 1/109
        // and 2/108 share 07-03 with 1/108, which gives the duplicate cases a clash.
        addRepair(db, {u"1"_s, u"108"_s, u"2005-07-03"_s, u"门"_s, u"张三"_s}, 50, u"是"_s);
        addRepair(db, {u"1"_s, u"108"_s, u"2005-07-04"_s, u"窗"_s, u"李四"_s}, 12.5, u"否"_s);
        addRepair(db, {u"1"_s, u"109"_s, u"2005-07-03"_s, u"灯"_s, u"王五"_s}, 8, u"部分"_s);
        addRepair(db, {u"2"_s, u"108"_s, u"2005-07-03"_s, u"桌"_s, u"张三"_s}, 1, u"是"_s);
        // Quotes and an injection phrase stored as a building and room show that queries and
        // deletes treat them as text.
        addRepair(db, {u"O'Neil"_s, u"1' OR '1'='1"_s, u"2005-01-09"_s, u"锁"_s, u"D'Arcy"_s}, 3, u"是"_s);
        // "05-7-3" is not in yyyy-MM-dd form; dateTextOutOfLayout depends on it.
        addRepair(db, {u"3"_s, u"301"_s, u"05-7-3"_s, u"床"_s, u"赵六"_s}, 8, u"否"_s);
    });
}

void TestSelectXiu::load(const QString& building, const QString& room) {
    setTexts(*m_form, {{Id::Building, building}, {Id::Room, room}});
    click(*m_form, Id::Query);
    click(*m_form, Id::Modify);
}

QDate TestSelectXiu::pickedDate() const {
    return m_form->findChild<QDateEdit*>(id(Id::Date))->date();
}

void TestSelectXiu::listColumns() {
    QCOMPARE(headers(*m_form, List), QStringList({u"   栋号"_s, u"房间号"_s, u"维修日期"_s, u"维修物品"_s, u"责任人"_s,
                                                  u"折算金额"_s, u"是否赔偿"_s}));
    QCOMPARE(widths(*m_form, List), QList<int>({85, 85, 85, 160, 85, 85, 85}));
    // Nothing is listed when the form opens, so both row actions start disabled.
    QVERIFY(!isEnabled(*m_form, Id::Modify));
    QVERIFY(!isEnabled(*m_form, Id::Delete));
}

void TestSelectXiu::query_data() {
    addQueryCaseColumns(); // rows: room and date of each row listed

    // Room alone is refused: the building is required.
    QTest::newRow("building empty") << Texts{{id(Id::Room), u"108"_s}} << QStringList()
                                    << u"请您输入您要查询的记录的栋号！"_s;
    QTest::newRow("building only") << Texts{{id(Id::Building), u"1"_s}}
                                   << QStringList{u"108 2005-07-03"_s, u"108 2005-07-04"_s, u"109 2005-07-03"_s}
                                   << QString();
    QTest::newRow("room") << Texts{{id(Id::Building), u"1"_s}, {id(Id::Room), u"108"_s}}
                          << QStringList{u"108 2005-07-03"_s, u"108 2005-07-04"_s} << QString();
    QTest::newRow("responsible") << Texts{{id(Id::Building), u"1"_s}, {id(Id::Responsible), u"李四"_s}}
                                 << QStringList{u"108 2005-07-04"_s} << QString();
    QTest::newRow("compensation typed") << Texts{{id(Id::Building), u"1"_s}, {id(Id::Compensation), u"部分"_s}}
                                        << QStringList{u"109 2005-07-03"_s} << QString();
    // Item 门 and amount 7 match no building-2 row, yet the 桌 row is listed, so these fields do not
    // filter.
    QTest::newRow("item and amount are no conditions")
        << Texts{{id(Id::Building), u"2"_s}, {id(Id::Item), u"门"_s}, {id(Id::Amount), u"7"_s}}
        << QStringList{u"108 2005-07-03"_s} << QString();
    QTest::newRow("hostile text matched literally")
        << Texts{{id(Id::Building), u"O'Neil"_s}, {id(Id::Room), u"1' OR '1'='1"_s}}
        << QStringList{u"1' OR '1'='1 2005-01-09"_s} << QString();
    QTest::newRow("injection finds nothing")
        << Texts{{id(Id::Building), u"1' OR '1'='1"_s}} << QStringList() << NotFound;
    // "108 " does not match the stored "108"; blanks are not trimmed.
    QTest::newRow("trailing blank") << Texts{{id(Id::Building), u"1"_s}, {id(Id::Room), u"108 "_s}} << QStringList()
                                    << NotFound;
}

void TestSelectXiu::query() {
    // A listed repair shows that every query starts from an empty list.
    setText(*m_form, Id::Building, u"2"_s);
    click(*m_form, Id::Query);
    QCOMPARE(rowCount(*m_form, List), 1);
    setText(*m_form, Id::Building, QString());

    checkQueryCase(*m_form, Id::Query, List, u"房间号码"_s, u"维修日期"_s);
    // The fields keep what was typed.
    QFETCH(Texts, texts);
    // Refused and successful queries both keep the typed fields.
    for (const auto& [id, value] : texts)
        QCOMPARE(text(*m_form, id), value);
}

void TestSelectXiu::modify_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("yes loads the record") << QMessageBox::Yes;
    QTest::newRow("no changes nothing") << QMessageBox::No;
}

void TestSelectXiu::modify() {
    QFETCH(QMessageBox::StandardButton, answer);

    setTexts(*m_form, {{Id::Building, u"1"_s}, {Id::Room, u"108"_s}});
    click(*m_form, Id::Query);
    QVERIFY(isEnabled(*m_form, Id::Modify));
    MessageBoxAnswerer answerer;
    // The answerer presses this button on the confirmation.
    answerer.expect(answer);
    click(*m_form, Id::Modify); // the last row listed is current

    QCOMPARE(answerer.texts().first(), u"您确定要修改1栋108房间的维修记录信息吗？"_s);
    QCOMPARE(answerer.records().first().buttons, QMessageBox::Yes | QMessageBox::No);
    // Loading alone never removes the stored record, whichever answer was given.
    QCOMPARE(item(key(u"1"_s, u"108"_s, u"2005-07-04"_s)), u"窗"_s); // still stored either way
    if (answer == QMessageBox::No) {
        // With No, only the confirmation appears, both rows stay listed and no field is filled.
        QCOMPARE(answerer.texts().size(), 1);
        QCOMPARE(rowCount(*m_form, List), 2);
        QCOMPARE(text(*m_form, Id::Item), QString());
        return;
    }
    QCOMPARE(answerer.texts().last(), Loaded);
    QCOMPARE(answerer.records().last().icon, QMessageBox::Warning);
    QCOMPARE(rowCount(*m_form, List), 1);
    QStringList fields;
    for (const char16_t* field : {Id::Building, Id::Room, Id::Item, Id::Responsible, Id::Amount, Id::Compensation})
        fields.append(text(*m_form, field));
    // An amount of 12.5 comes back as the text "12.5".
    QCOMPARE(fields, QStringList({u"1"_s, u"108"_s, u"窗"_s, u"李四"_s, u"12.5"_s, u"否"_s}));
    QCOMPARE(pickedDate(), QDate(2005, 7, 4));
}

// After loading 1/108 of 2005-07-04, some fields change and the record is saved.
void TestSelectXiu::change_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message"); // empty: saved in place of the loaded record

    const QDate same(2005, 7, 4);
    QTest::newRow("unchanged") << Texts{} << same << QString();
    QTest::newRow("other item") << Texts{{id(Id::Item), u"玻璃"_s}} << same << QString();
    QTest::newRow("free date") << Texts{} << QDate(2005, 8, 1) << QString();
    // Zero is accepted, unlike an empty amount in saveChecks.
    QTest::newRow("amount 0 is taken") << Texts{{id(Id::Amount), u"0"_s}} << same << QString();
    // Nothing is stored under 1/110 on 07-04, so the record moves there.
    QTest::newRow("another room, free day") << Texts{{id(Id::Room), u"110"_s}} << same << QString();
    // 1/108 on 07-03 is the 门 record.
    QTest::newRow("date of another record") << Texts{} << QDate(2005, 7, 3) << Duplicate;
    // 1/109 on 07-03 is the 灯 record.
    QTest::newRow("key of another room's record") << Texts{{id(Id::Room), u"109"_s}} << QDate(2005, 7, 3) << Duplicate;
}

void TestSelectXiu::change() {
    QFETCH(Texts, texts);
    QFETCH(QDate, date);
    QFETCH(QString, message);

    MessageBoxAnswerer answerer;
    load(u"1"_s, u"108"_s);
    QCOMPARE(answerer.texts().last(), Loaded);
    answerer.clear();
    setTexts(*m_form, texts);
    m_form->findChild<QDateEdit*>(id(Id::Date))->setDate(date);
    const QString room = text(*m_form, Id::Room);
    const QString newItem = text(*m_form, Id::Item);
    // The whole table is captured so a refused save can be shown to change no row.
    const QStringList before = snapshot(connection());
    click(*m_form, Id::Save);

    const zorv::Row loaded = key(u"1"_s, u"108"_s, u"2005-07-04"_s);
    if (!message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
        QCOMPARE(snapshot(connection()), before);
        // The refused save keeps the typed room and the one loaded row listed.
        QCOMPARE(text(*m_form, Id::Room), room); // kept for correcting
        QCOMPARE(rowCount(*m_form, List), 1);
        return;
    }
    const zorv::Row saved = key(u"1"_s, room, zorv::DateText::fromDate(date));
    QCOMPARE(answerer.texts(), QStringList());
    // Still six rows: the save replaced the loaded record.
    QCOMPARE(database().count(u"RepairPub"_s), 6);
    QCOMPARE(item(saved), newItem);
    // Example: "free date" moves the key to 2005-08-01, so nothing remains under 07-04.
    QCOMPARE(item(loaded), saved == loaded ? newItem : QString());
    QCOMPARE(item(key(u"1"_s, u"108"_s, u"2005-07-03"_s)), u"门"_s);
    // Listed as the last row; the fields are emptied for the next record.
    QCOMPARE(rowCount(*m_form, List), 2);
    // One row was listed after loading and the saved row is appended after it at index 1; amount
    // resets to "0" and the picker to today.
    QCOMPARE(listCell(*m_form, List, 1, u"维修物品"_s), newItem);
    QCOMPARE(text(*m_form, Id::Building), QString());
    QCOMPARE(text(*m_form, Id::Amount), u"0"_s);
    QCOMPARE(text(*m_form, Id::Compensation), QString());
    QCOMPARE(pickedDate(), QDate::currentDate());
    // Saved once: a second save of other fields no longer replaces anything.
    setTexts(*m_form, {{Id::Building, u"1"_s},
                       {Id::Room, u"108"_s},
                       {Id::Item, u"x"_s},
                       {Id::Responsible, u"y"_s},
                       {Id::Compensation, u"是"_s}});
    click(*m_form, Id::Save);
    // Seven rows: the load was used up by the first save, so this save adds instead of replacing.
    QCOMPARE(database().count(u"RepairPub"_s), 7);
}

void TestSelectXiu::saveChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("building") << id(Id::Building) << QString() << Empty;
    QTest::newRow("room") << id(Id::Room) << QString() << Empty;
    QTest::newRow("item") << id(Id::Item) << QString() << Empty;
    QTest::newRow("responsible") << id(Id::Responsible) << QString() << Empty;
    QTest::newRow("compensation") << id(Id::Compensation) << QString() << Empty;
    // An emptied amount gets the number message, not Empty.
    QTest::newRow("amount not a number") << id(Id::Amount) << QString() << u"请输入一个数字。"_s;
}

void TestSelectXiu::saveChecks() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);

    MessageBoxAnswerer answerer;
    load(u"1"_s, u"108"_s);
    QCOMPARE(answerer.texts().last(), Loaded);
    answerer.clear();
    // Empties one field of the loaded record; the check that follows must see one warning and an
    // unchanged table.
    setText(*m_form, field, value);
    checkWarnedUnchanged(*m_form, connection(), answerer, Id::Save, message);
}

// Whatever happens between loading and a successful save, the record stays stored.
void TestSelectXiu::nothingLostBetweenLoadAndSave() {
    MessageBoxAnswerer answerer;
    load(u"1"_s, u"108"_s);
    QCOMPARE(answerer.texts().last(), Loaded);
    answerer.clear();
    const zorv::Row loaded = key(u"1"_s, u"108"_s, u"2005-07-04"_s);
    click(*m_form, Id::Close);
    // Close only hides the form, so after show the loaded fields and pending replacement are still
    // there.
    QVERIFY(!m_form->isVisible());
    QCOMPARE(item(loaded), u"窗"_s);

    m_form->show();
    setText(*m_form, Id::Responsible, QString());
    click(*m_form, Id::Save); // refused: empty
    QCOMPARE(item(loaded), u"窗"_s);
    setText(*m_form, Id::Responsible, u"李四"_s);
    // Responsible is restored so the duplicate date, not the empty field, is what refuses this
    // save.
    m_form->findChild<QDateEdit*>(id(Id::Date))->setDate(QDate(2005, 7, 3));
    click(*m_form, Id::Save); // refused: duplicate
    // Both refusals are recorded, in order.
    QCOMPARE(answerer.texts(), QStringList({Empty, Duplicate}));
    QCOMPARE(item(loaded), u"窗"_s);

    // The program ends: the register still holds the record.
    const std::unique_ptr<zorv::Connection> reopened = closeAndReconnect();
    QCOMPARE(dbValue(*reopened, u"RepairPub"_s, loaded, u"维修物品"_s), u"窗"_s);
    // The amount also survives, stored as "12.5".
    QCOMPARE(dbValue(*reopened, u"RepairPub"_s, loaded, u"折算金额"_s), u"12.5"_s);
}

// No record was loaded, so Save inserts.
void TestSelectXiu::saveAloneAdds() {
    setTexts(*m_form, {{Id::Building, u"5"_s},
                       {Id::Room, u"501"_s},
                       {Id::Item, u"柜"_s},
                       {Id::Responsible, u"钱七"_s},
                       {Id::Compensation, u"否"_s}});
    m_form->findChild<QDateEdit*>(id(Id::Date))->setDate(QDate(2005, 7, 3));
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Save);
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(database().count(u"RepairPub"_s), 7);
    // The amount field is left untouched and is stored as 0.
    QCOMPARE(dbValue(connection(), u"RepairPub"_s, key(u"5"_s, u"501"_s, u"2005-07-03"_s), u"折算金额"_s), u"0"_s);
    QCOMPARE(listCell(*m_form, List, 0, u"责任人"_s), u"钱七"_s);
}

void TestSelectXiu::deleteRecord_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("yes") << QMessageBox::Yes;
    QTest::newRow("no") << QMessageBox::No;
}

void TestSelectXiu::deleteRecord() {
    QFETCH(QMessageBox::StandardButton, answer);

    setTexts(*m_form, {{Id::Building, u"O'Neil"_s}, {Id::Room, u"1' OR '1'='1"_s}});
    click(*m_form, Id::Query);
    MessageBoxAnswerer answerer;
    answerer.expect(answer);
    click(*m_form, Id::Delete);

    // The confirmation repeats the building and room verbatim, quotes included.
    QCOMPARE(answerer.texts(), QStringList{u"您确定要删除O'Neil栋1' OR '1'='1房间的维修记录信息吗？"_s});
    const bool deleted = answer == QMessageBox::Yes;
    // Yes removes the row (6 to 5) and empties the list; No changes nothing.
    QCOMPARE(database().count(u"RepairPub"_s), deleted ? 5 : 6);
    QCOMPARE(item(key(u"O'Neil"_s, u"1' OR '1'='1"_s, u"2005-01-09"_s)), deleted ? QString() : u"锁"_s);
    QCOMPARE(rowCount(*m_form, List), deleted ? 0 : 1);
}

// A refused query empties the list: the row actions then have nothing to act on.
void TestSelectXiu::rowActionsNeedARow() {
    // This first query lists rows, so Modify and Delete become enabled.
    setText(*m_form, Id::Building, u"1"_s);
    click(*m_form, Id::Query);
    setText(*m_form, Id::Building, u"9"_s);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Query);
    click(*m_form, Id::Modify);
    click(*m_form, Id::Delete);
    QCOMPARE(answerer.texts(), QStringList({NotFound, PickRow, PickRow}));
    // The second box, Modify's refusal, carries Yes and No buttons.
    QCOMPARE(answerer.records().at(1).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(database().count(u"RepairPub"_s), 6);
}

// A stored date text that is not yyyy-MM-dd loads with today's date in the picker; the
// save replaces the record found by its stored text.
void TestSelectXiu::dateTextOutOfLayout() {
    MessageBoxAnswerer answerer;
    // Set to a date other than today, so the check below shows that loading reset the picker.
    m_form->findChild<QDateEdit*>(id(Id::Date))->setDate(QDate(2001, 1, 1));
    load(u"3"_s, u"301"_s);
    QCOMPARE(answerer.texts().last(), Loaded);
    answerer.clear();
    QCOMPARE(pickedDate(), QDate::currentDate());
    click(*m_form, Id::Save);
    QCOMPARE(answerer.texts(), QStringList());
    // The old key with the stored text "05-7-3" is gone; the record now sits under today's date
    // text.
    QCOMPARE(item(key(u"3"_s, u"301"_s, u"05-7-3"_s)), QString());
    QCOMPARE(item(key(u"3"_s, u"301"_s, zorv::DateText::fromDate(QDate::currentDate()))), u"床"_s);
}

QList<FailureCase> TestSelectXiu::failureCases() {
    // Under an injected failure the save must leave the single loaded row listed; a successful
    // save would list two.
    const auto change = [this] {
        load(u"1"_s, u"108"_s);
        setText(*m_form, Id::Item, u"玻璃"_s);
        click(*m_form, Id::Save);
        QCOMPARE(rowCount(*m_form, List), 1);
    };
    // Building 2 holds one record, the 2/108 桌 row.
    return editorFailureCases(change, findAndDelete<Id>(m_form, Id::Building, u"2"_s));
}

void TestSelectXiu::controlsDoNotOverlap() {
    QCOMPARE(overlappingControls(*m_form), QStringList());
}

QTEST_MAIN(TestSelectXiu)
#include "test_selectxiu.moc"

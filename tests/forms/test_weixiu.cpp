/*
 * Drives the repair-registration form through its two groups. Public repairs go to RepairPub and
 * private ones to RepairPri, and each group has its own register button. init fills every field of
 * both groups with a valid registration. Each test then changes some fields through registerWith,
 * which sets that group's date, clicks the button and returns the texts of the message boxes
 * shown. The tests compare those texts, the records counted in both tables and the rows of the
 * form's two lists, so the checks cover field order, amount bounds, the once-per-day rule and
 * storage of text as typed.
 */
#include "forms/repairs/CWeixiuDlg.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CWeixiuDlg::Id;

namespace {

// Shown for an amount of 0 or 99999 in either group, so several rows of checks_data expect it.
const QString Amount = u"请您正确输入要维修物品的折算金额！"_s;
// Refusal of a second public registration with the same building, room and date.
const QString RoomTwice = u"对同一个房间在同一天内只可以登记一次，如果您确定要登记的话，请你更改登记时间！"_s;
// Refusal of a second private registration with the same student number, name and date; the "same
// person" row shows that a different year alone does not avoid it.
const QString PersonTwice = u"对同一人在同一天内只可以登记一次，如果您确定要登记的话，请你更改登记时间！"_s;

} // namespace

class TestWeixiu : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and before each of its data rows, so every row
    // starts from the texts set here.
    void init();

    void controlsDoNotOverlap();

    void listColumns();
    void checks_data();
    void checks();
    void oncePerDay_data();
    void oncePerDay();
    void storedAsTyped_data();
    void storedAsTyped();

private:
    // Gives the FormSuite base two cases, one per table, each with a callback that clicks that
    // group's register button and expects that group's list to stay empty.
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    // Sets the texts and the date, registers, and returns the boxes it showed.
    QStringList registerWith(const QString& button, const Texts& texts, const QDate& date = QDate(2005, 7, 3));

    // Assigned anew by init and used by every test, through registerWith and the list helpers.
    zorv::CWeixiuDlg* m_form = nullptr;
};

void TestWeixiu::init() {
    m_form = &open<zorv::CWeixiuDlg>();
    // Valid values for both groups at once. A register button reads only its own group, so one set
    // serves every row. The amounts 50 and 30 lie between 1 and 99998, which checks_data shows are
    // accepted.
    setTexts(*m_form, {{Id::Building, u"1"_s},
                       {Id::Room, u"108"_s},
                       {Id::PublicItem, u"门"_s},
                       {Id::Responsible, u"张三"_s},
                       {Id::PublicAmount, u"50"_s},
                       {Id::PublicCompensation, u"是"_s},
                       {Id::StudentNo, u"2004001"_s},
                       {Id::Name, u"李四"_s},
                       {Id::PrivateItem, u"桌子"_s},
                       {Id::Year, u"2004"_s},
                       {Id::PrivateAmount, u"30"_s},
                       {Id::PrivateCompensation, u"否"_s}});
}

QStringList TestWeixiu::registerWith(const QString& button, const Texts& texts, const QDate& date) {
    setTexts(*m_form, texts);
    // The button picks the date control: the public button sets PublicDate, and any other button
    // sets PrivateDate.
    const bool isPublic = button == id(Id::RegisterPublic);
    setDate(*m_form, isPublic ? Id::PublicDate : Id::PrivateDate, date);
    // Created before the click, so boxes shown during the click are recorded. oncePerDay expects
    // an empty list from a registration that passes.
    MessageBoxAnswerer answerer;
    click(*m_form, button);
    return answerer.texts();
}

void TestWeixiu::listColumns() {
    // Headers of both lists joined, public first, so the fourteen expected texts run through the
    // public list and then the private one.
    const QStringList texts = headers(*m_form, Id::PublicList) + headers(*m_form, Id::PrivateList);
    const QList<int> sizes = widths(*m_form, Id::PublicList) + widths(*m_form, Id::PrivateList);
    QCOMPARE(texts, QStringList({u"栋  号"_s, u"房间号码"_s, u"维修日期"_s, u"维修物品"_s, u"责任人"_s, u"折算金额"_s,
                                 u"是否赔偿"_s, u"学 号"_s, u"姓 名"_s, u"维修日期"_s, u"维修物品"_s, u"年度"_s,
                                 u"折算金额"_s, u"是否赔偿"_s}));
    // Every public column is 94 wide; the private columns are 95, except its date column at 100.
    QCOMPARE(sizes, QList<int>({94, 94, 94, 94, 94, 94, 94, 95, 95, 100, 95, 95, 95, 95}));
}

// Each row changes some fields of a valid registration; only the first failing test in
// the group's order is reported, and nothing is written.
void TestWeixiu::checks_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message"); // empty: registered

    const QString pub = id(Id::RegisterPublic);
    const QString pri = id(Id::RegisterPrivate);
    // Keeps each newRow call on one line; the button string picks which group is checked.
    const auto row = [](const char* name, const QString& button, const Texts& texts, const QString& message) {
        QTest::newRow(name) << button << texts << message;
    };
    // Two fields are emptied to show which is checked first. Building and room are both blank here
    // and only the building message is expected, so building is checked before room. The rows
    // below follow the same pattern down each group.
    row("building first", pub, {{id(Id::Building), {}}, {id(Id::Room), {}}}, u"请您输入要登记物品维修的栋号！"_s);
    row("room before item", pub, {{id(Id::Room), {}}, {id(Id::PublicItem), {}}},
        u"请您输入要登记物品维修的房间号码！"_s);
    row("item before responsible", pub, {{id(Id::PublicItem), {}}, {id(Id::Responsible), {}}},
        u"请您输入要登记的维修物品名称！"_s);
    // An amount of 0 counts as unfilled, so the responsible-person message must win over Amount.
    row("responsible before amount", pub, {{id(Id::Responsible), {}}, {id(Id::PublicAmount), u"0"_s}},
        u"请您输入维修物品的责任人！"_s);
    row("amount before compensation", pub, {{id(Id::PublicAmount), u"0"_s}, {id(Id::PublicCompensation), {}}}, Amount);
    row("compensation empty", pub, {{id(Id::PublicCompensation), {}}}, u"请您输入要登记的维修物品是否赔偿！"_s);
    // Amount bounds: 0 and 99999 are refused with Amount, while 1 and 99998 register.
    row("public amount 99999", pub, {{id(Id::PublicAmount), u"99999"_s}}, Amount);
    row("public amount 99998", pub, {{id(Id::PublicAmount), u"99998"_s}}, {});
    row("public amount 1", pub, {{id(Id::PublicAmount), u"1"_s}}, {});
    // An empty amount gives the number prompt even though the building is also blank, so the
    // amount is converted to a number before any field is checked.
    row("public amount not a number, before building", pub, {{id(Id::PublicAmount), {}}, {id(Id::Building), {}}},
        u"请输入一个数字。"_s);

    row("student number first", pri, {{id(Id::StudentNo), {}}, {id(Id::Name), {}}},
        u"请您输入要登记物品维修的学号！"_s);
    row("name before item", pri, {{id(Id::Name), {}}, {id(Id::PrivateItem), {}}}, u"请您输入要登记物品维修的姓名！"_s);
    row("private item before year", pri, {{id(Id::PrivateItem), {}}, {id(Id::Year), {}}},
        u"请您输入要登记的维修物品名称！"_s);
    row("year before amount", pri, {{id(Id::Year), {}}, {id(Id::PrivateAmount), u"0"_s}},
        u"请您输入要登记物品维修的年度！"_s);
    row("private amount before compensation", pri, {{id(Id::PrivateAmount), u"0"_s}, {id(Id::PrivateCompensation), {}}},
        Amount);
    row("private compensation empty", pri, {{id(Id::PrivateCompensation), {}}},
        u"请您输入要登记的维修物品是否赔偿！"_s);
    row("private amount 99999", pri, {{id(Id::PrivateAmount), u"99999"_s}}, Amount);
    row("private amount 99998", pri, {{id(Id::PrivateAmount), u"99998"_s}}, {});
    // The other group's fields are not read.
    row("public group empty", pri, {{id(Id::Building), {}}, {id(Id::PublicAmount), {}}}, {});
}

void TestWeixiu::checks() {
    QFETCH(QString, button);
    QFETCH(Texts, texts);
    QFETCH(QString, message);

    const QStringList shown = registerWith(button, texts);
    // Both tables are summed, so each row expects one record on success and none when a message
    // was shown.
    const int stored = int(database().count(u"RepairPub"_s) + database().count(u"RepairPri"_s));
    const int listed = rowCount(*m_form, id(Id::PublicList)) + rowCount(*m_form, id(Id::PrivateList));
    QCOMPARE(shown, boxes(message));
    QCOMPARE(stored, message.isEmpty() ? 1 : 0);
    // The lists must match the database: a refused registration adds no row and an accepted one
    // adds one.
    QCOMPARE(listed, stored);
}

// A first registration, then a second one that changes some fields: the key is
// building, room and date, or number, name and date.
void TestWeixiu::oncePerDay_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message"); // empty: both stored

    const QString pub = id(Id::RegisterPublic);
    const QString pri = id(Id::RegisterPrivate);
    // The same as registerWith's default date, so rows using it repeat the first registration's
    // day.
    const QDate same(2005, 7, 3);
    // Empty Texts repeats the first registration exactly.
    QTest::newRow("same public repair") << pub << Texts{} << same << RoomTwice;
    QTest::newRow("same room, other item") << pub << Texts{{id(Id::PublicItem), u"窗"_s}} << same << RoomTwice;
    QTest::newRow("same room, other day") << pub << Texts{} << QDate(2005, 7, 4) << QString();
    QTest::newRow("other room of the building") << pub << Texts{{id(Id::Room), u"109"_s}} << same << QString();
    // The room "108 " with a trailing blank counts as a different room here, so the comparison
    // uses the room text as typed.
    QTest::newRow("room with a trailing blank") << pub << Texts{{id(Id::Room), u"108 "_s}} << same << QString();
    // Only the year changes, and the row is still refused as the same person.
    QTest::newRow("same person") << pri << Texts{{id(Id::Year), u"2005"_s}} << same << PersonTwice;
    QTest::newRow("same number, other name") << pri << Texts{{id(Id::Name), u"王五"_s}} << same << QString();
    // A different day in a different year, so both records are stored.
    QTest::newRow("same person, other day") << pri << Texts{} << QDate(2006, 7, 3) << QString();
}

void TestWeixiu::oncePerDay() {
    QFETCH(QString, button);
    QFETCH(Texts, texts);
    QFETCH(QDate, date);
    QFETCH(QString, message);

    const bool isPublic = button == id(Id::RegisterPublic);
    const QString table = isPublic ? u"RepairPub"_s : u"RepairPri"_s;
    const QString list = id(isPublic ? Id::PublicList : Id::PrivateList);
    // The first registration uses init's texts and the default date, and must pass with no box.
    // The second applies the row's changes.
    QCOMPARE(registerWith(button, {}), QStringList());
    QCOMPARE(registerWith(button, texts, date), boxes(message));

    // One record when the second registration was refused, two when it was accepted.
    const int stored = message.isEmpty() ? 2 : 1;
    QCOMPARE(database().count(table), stored);
    QCOMPARE(rowCount(*m_form, list), stored);
    // The first record is untouched by a refused second one.
    const QString first = dbValue(
        connection(), table,
        isPublic ? zorv::Row{{u"栋号"_s, u"1"_s}, {u"房间号码"_s, u"108"_s}, {u"维修日期"_s, u"2005-07-03"_s}}
                 : zorv::Row{{u"学号"_s, u"2004001"_s}, {u"姓名"_s, u"李四"_s}, {u"维修日期"_s, u"2005-07-03"_s}},
        isPublic ? u"维修物品"_s : u"年度"_s);
    // 门 and 2004 are init's public item and year. In the "same room, other item" row the refused
    // second registration has the item 窗, and it must not have replaced the first record's item.
    QCOMPARE(first, isPublic ? u"门"_s : u"2004"_s);
}

// What is typed is stored and listed as typed: free compensation text, hostile text,
// the date as its text, a whole amount without decimals.
void TestWeixiu::storedAsTyped_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("row"); // the stored record, column by column

    // Compensation accepts free text, not only the values init uses.
    QTest::newRow("public, compensation typed")
        << id(Id::RegisterPublic) << Texts{{id(Id::PublicCompensation), u"部分"_s}} << QDate(2005, 7, 3)
        << QStringList{u"1"_s, u"108"_s, u"2005-07-03"_s, u"门"_s, u"张三"_s, u"50"_s, u"部分"_s};
    // Quotes, a condition and a comment marker must come back unchanged, both from the table and
    // from the list.
    QTest::newRow("public, hostile text")
        << id(Id::RegisterPublic)
        << Texts{{id(Id::Building), u"O'Neil"_s}, {id(Id::Room), u"1' OR '1'='1"_s}, {id(Id::Responsible), u"a\";--"_s}}
        << QDate(2005, 1, 9)
        << QStringList{u"O'Neil"_s, u"1' OR '1'='1"_s, u"2005-01-09"_s, u"门"_s, u"a\";--"_s, u"50"_s, u"是"_s};
    // The amount 99998 is stored without decimals, the trailing blank of the compensation text is
    // kept, and the date is stored as 2004-12-31.
    QTest::newRow("private, amount 99998")
        << id(Id::RegisterPrivate)
        << Texts{{id(Id::PrivateAmount), u"99998"_s}, {id(Id::PrivateCompensation), u"待定 "_s}} << QDate(2004, 12, 31)
        << QStringList{u"2004001"_s, u"李四"_s, u"2004-12-31"_s, u"桌子"_s, u"2004"_s, u"99998"_s, u"待定 "_s};
}

void TestWeixiu::storedAsTyped() {
    QFETCH(QString, button);
    QFETCH(Texts, texts);
    QFETCH(QDate, date);
    QFETCH(QStringList, row);

    QCOMPARE(registerWith(button, texts, date), QStringList());
    const bool isPublic = button == id(Id::RegisterPublic);
    // The key follows oncePerDay's rule, and its values are taken from the expected row, whose
    // first three cells hold the key columns.
    const zorv::Row key = isPublic ? zorv::Row{{u"栋号"_s, row[0]}, {u"房间号码"_s, row[1]}, {u"维修日期"_s, row[2]}}
                                   : zorv::Row{{u"学号"_s, row[0]}, {u"姓名"_s, row[1]}, {u"维修日期"_s, row[2]}};
    const zorv::Row stored = dbRow(connection(), isPublic ? u"RepairPub"_s : u"RepairPri"_s, key);
    QStringList cells;
    // Each stored value is read as text in the order dbRow gives it, so the comparison also checks
    // the column order.
    for (const auto& [column, value] : stored)
        cells.append(value.toText());
    QCOMPARE(cells, row);
    // The new record must be the list's first row, with the same cells as the table.
    QCOMPARE(listRow(*m_form, id(isPublic ? Id::PublicList : Id::PrivateList), 0), row);
    // Kept for the next registration.
    QCOMPARE(text(*m_form, isPublic ? Id::Room : Id::Name), row[1]);
}

QList<FailureCase> TestWeixiu::failureCases() {
    // Builds one callback per group from the ids of its register button and list.
    const auto registerOne = [this](const char16_t* button, const char16_t* list) {
        return [this, button, list] {
            click(*m_form, button);
            QCOMPARE(rowCount(*m_form, id(list)), 0);
        };
    };
    // The public button is paired with RepairPub and the private button with RepairPri.
    return {{"RepairPub", 1, registerOne(Id::RegisterPublic, Id::PublicList)},
            {"RepairPri", 1, registerOne(Id::RegisterPrivate, Id::PrivateList)}};
}

void TestWeixiu::controlsDoNotOverlap() {
    // Any two controls of the form whose areas overlap would be named here, so the expected list
    // is empty.
    QCOMPARE(overlappingControls(*m_form), QStringList());
}

QTEST_MAIN(TestWeixiu)
#include "test_weixiu.moc"

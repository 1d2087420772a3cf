/*
 * Exercises the fee-standard form, whose two buttons save the three prices and the two usage
 * standards into the first FeeStd row after asking for confirmation. A save on an empty table asks
 * two questions and appends a row that holds only its own group's columns. When a row exists, a
 * save asks one question quoting the stored values and updates only its group in the first row.
 * Every save first parses all five fields with the toolkit's ranges and then runs the form's own
 * checks, so a bad field in the other group also blocks it. feeRows reads the table back through
 * Recordset, and currentLine reads the label that shows the stored standards.
 */
#include "data/Recordset.h"
#include "forms/fees/CSetStdDlg.h"
#include "tests/forms/FormKit.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CSetStdDlg::Id;

namespace {

// First question of a price save on an empty FeeStd table; every question carries OK and Cancel.
const QString NoPrices = u"目前还没有设置费用标准，你要继续设置吗？"_s;
// Its counterpart for the standards button.
const QString NoStandards = u"目前还没有设置水电使用标准，你要继续设置吗？"_s;
// FeeStd columns in the order feeRows joins them and in the order of the values given to insert.
const QStringList Columns = {u"水费"_s, u"电费"_s, u"住宿费用"_s, u"用水标准"_s, u"用电标准"_s};

using Answers = QList<QMessageBox::StandardButton>;

} // namespace

class TestSetStd : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void rangeChecks_data();
    void rangeChecks();
    void confirmations_data();
    void confirmations();
    void bothGroupsShareOneRow_data();
    void bothGroupsShareOneRow();
    void onlyTheFirstRowChanges();
    void everyFieldTakesItsClick();
    void currentStandardsShown_data();
    void currentStandardsShown();
    void currentStandardsFollowASave();

private:
    QList<FailureCase> failureCases() override;
    void type(const QString& water, const QString& power, const QString& rent, const QString& waterStd,
              const QString& powerStd);
    // Every FeeStd row, its five columns as list text joined by '|'.
    QStringList feeRows();

    // Text of the label the form fills from the stored row; it changes after each confirmed save.
    QString currentLine() const { return m_form->findChild<QLabel*>(id(Id::Current))->text(); }

    zorv::CSetStdDlg* m_form = nullptr;
};

// Every test and data row gets a new form on an empty FeeStd table, apart from the failure cases
// handled below.
void TestSetStd::init() {
    m_form = &open<zorv::CSetStdDlg>();
    // The failure cases that change a stored row find it stored before the tables are taken.
    if (QByteArray(QTest::currentTestFunction()) == "failureLeavesTablesAsBefore" &&
        QByteArray(QTest::currentDataTag()).endsWith("changed"))
        connection().insert(u"FeeStd"_s, Columns, {1.0, 1.0, 100.0, 5.0, 5.0});
}

// Fills all five fields in one call, in the order of Columns.
void TestSetStd::type(const QString& water, const QString& power, const QString& rent, const QString& waterStd,
                      const QString& powerStd) {
    setTexts(*m_form, {{Id::WaterPrice, water},
                       {Id::PowerPrice, power},
                       {Id::Rent, rent},
                       {Id::WaterStandard, waterStd},
                       {Id::PowerStandard, powerStd}});
}

QStringList TestSetStd::feeRows() {
    QStringList rows;
    for (zorv::Recordset rs(connection(), zorv::Query::table(u"FeeStd"_s)); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (const QString& column : Columns)
            cells.append(rs.collect(column).toText());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// The five fields, the button, and the first message (empty: the save asks its questions
// and stores). Boundaries are accepted although the messages say "大于0小于100".
void TestSetStd::rangeChecks_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");

    const QString prices = id(Id::SavePrices);
    const QString standards = id(Id::SaveStandards);
    const QString waterPrice = u"请在水费处输入一个大于0小于100的数！"_s;
    const QString powerPrice = u"请正确输入电费标准！"_s;
    const QString rent = u"请在住宿费处输入一个大于0小于10000的数！"_s;
    const QString waterStd = u"请在用水标准处输入一个0到100的数字！"_s;
    const QString powerStd = u"请在用点标准处输入一个0到100的数字！"_s;
    const auto row = [](const char* name, const QStringList& fields, const QString& button, const QString& message,
                        const QString& stored = {}) { QTest::newRow(name) << fields << button << message << stored; };

    // The prices button stores even with both standards typed as 0: apart from the parse it checks
    // only its own group, and the standards are not written.
    row("prices at their highest", {u"100"_s, u"100"_s, u"10000"_s, u"0"_s, u"0"_s}, prices, {}, u"100|100|10000||"_s);
    row("small prices with decimals", {u"0.01"_s, u"2.5"_s, u"0.5"_s, u"0"_s, u"0"_s}, prices, {}, u"0.01|2.5|0.5||"_s);
    // With every price at 0, only the water price message appears, because the checks run water,
    // power, rent in that order and stop at the first failure.
    row("water price 0", {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}, prices, waterPrice);
    row("power price 0 after a good water price", {u"2.5"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}, prices, powerPrice);
    row("rent 0", {u"2.5"_s, u"0.6"_s, u"0"_s, u"0"_s, u"0"_s}, prices, rent);
    // Likewise the standards button ignores the zero prices and writes only the last two columns.
    row("standards at their highest", {u"0"_s, u"0"_s, u"0"_s, u"100"_s, u"100"_s}, standards, {}, u"|||100|100"_s);
    row("water standard 0", {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}, standards, waterStd);
    row("power standard 0", {u"0"_s, u"0"_s, u"0"_s, u"8"_s, u"0"_s}, standards, powerStd);
    // The read of all five fields comes first, with the toolkit's range.
    row("price above 100", {u"100.5"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s}, prices,
        u"请输入一个介于 0 和 100 之间的数。"_s);
    row("rent above 10000", {u"1"_s, u"1"_s, u"10001"_s, u"0"_s, u"0"_s}, prices,
        u"请输入一个介于 0 和 10000 之间的数。"_s);
    row("negative standard", {u"0"_s, u"0"_s, u"0"_s, u"-1"_s, u"1"_s}, standards,
        u"请输入一个介于 0 和 100 之间的数。"_s);
    // The bad field belongs to the standards group, yet the prices button is still stopped.
    row("a standard that is no number stops the prices", {u"1"_s, u"1"_s, u"1"_s, u"abc"_s, u"0"_s}, prices,
        u"请输入一个数字。"_s);
}

void TestSetStd::rangeChecks() {
    QFETCH(QStringList, fields);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    type(fields[0], fields[1], fields[2], fields[3], fields[4]);
    MessageBoxAnswerer answerer;
    click(*m_form, button);
    if (message.isEmpty()) {
        QCOMPARE(answerer.records().size(), 2); // the two questions, answered OK
        QCOMPARE(feeRows(), QStringList{stored});
        return;
    }
    // A refusal is one warning with only OK, and FeeStd stays empty.
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    QCOMPARE(answerer.records().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(feeRows(), QStringList());
}

// Each case: an optional stored row, the button, the answers, the questions asked and
// the FeeStd rows after it.
void TestSetStd::confirmations_data() {
    QTest::addColumn<QString>("before"); // a FeeStd row as "水费|电费|住宿费用|用水标准|用电标准"; empty: none
    QTest::addColumn<QString>("button");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("after");

    const QString prices = id(Id::SavePrices);
    const QString standards = id(Id::SaveStandards);
    // The expected text shows each new value with two decimals: 2.5 as 2.50, 800 as 800.00.
    const QString newPrices = u"你设置的水费为：2.50元/吨  电费为：0.60元/度  房租费为：800.00元/人吗？"_s;
    const QString newStandards = u"你设置的用水标准为： 8.00吨/人 、 用点标准为：50.00度/人，您确定要设置吗？"_s;
    const auto ok = QMessageBox::Ok;
    const auto cancel = QMessageBox::Cancel;

    // OK twice appends one row with only the price columns filled.
    QTest::newRow("prices on an empty table, OK twice")
        << QString() << prices << Answers{ok, ok} << QStringList{NoPrices, newPrices}
        << QStringList{u"2.5|0.6|800||"_s};
    // Cancel on the first question ends the save with no second question and no write.
    QTest::newRow("prices on an empty table, Cancel first")
        << QString() << prices << Answers{cancel} << QStringList{NoPrices} << QStringList();
    QTest::newRow("prices on an empty table, Cancel second")
        << QString() << prices << Answers{ok, cancel} << QStringList{NoPrices, newPrices} << QStringList();
    QTest::newRow("standards on an empty table, OK twice")
        << QString() << standards << Answers{ok, ok} << QStringList{NoStandards, newStandards}
        << QStringList{u"|||8|50"_s};
    QTest::newRow("standards on an empty table, Cancel second")
        << QString() << standards << Answers{ok, cancel} << QStringList{NoStandards, newStandards} << QStringList();
    // With a stored row there is a single question, quoting the group's current values before the
    // new ones. OK updates the prices and keeps the stored standards 10 and 60.
    QTest::newRow("prices changed")
        << u"1.2|0.45|1200|10|60"_s << prices << Answers{ok}
        << QStringList{u"目前的水费为：1.20元/吨   目前的电费为：0.45元/度   目前的房租费为：1200.00元/人\n\n\n"
                       u"你确定要修改为现在的水费为：2.50元/吨  电费为：0.60元/度  房租费为：800.00元/人吗？"_s}
        << QStringList{u"2.5|0.6|800|10|60"_s};
    QTest::newRow("prices change cancelled")
        << u"1.2|0.45|1200|10|60"_s << prices << Answers{cancel}
        << QStringList{u"目前的水费为：1.20元/吨   目前的电费为：0.45元/度   目前的房租费为：1200.00元/人\n\n\n"
                       u"你确定要修改为现在的水费为：2.50元/吨  电费为：0.60元/度  房租费为：800.00元/人吗？"_s}
        << QStringList{u"1.2|0.45|1200|10|60"_s};
    QTest::newRow("standards changed")
        << u"1.2|0.45|1200|10|60"_s << standards << Answers{ok}
        << QStringList{u"目前的用水标准为：10.00吨/人 、 用电标准为：60.00度/人，\n\n\n"
                       u"你确定要修改为现在的用水标准为： 8.00吨/人 、 用点标准为：50.00度/人吗？"_s}
        << QStringList{u"1.2|0.45|1200|8|50"_s};
    QTest::newRow("standards change cancelled")
        << u"1.2|0.45|1200|10|60"_s << standards << Answers{cancel}
        << QStringList{u"目前的用水标准为：10.00吨/人 、 用电标准为：60.00度/人，\n\n\n"
                       u"你确定要修改为现在的用水标准为： 8.00吨/人 、 用点标准为：50.00度/人吗？"_s}
        << QStringList{u"1.2|0.45|1200|10|60"_s};
}

void TestSetStd::confirmations() {
    QFETCH(QString, before);
    QFETCH(QString, button);
    QFETCH(Answers, answers);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, after);

    // The stored row's cells go in as numbers, so "1200" is stored as 1200.0.
    if (!before.isEmpty()) {
        QList<zorv::Value> values;
        for (const QString& cell : before.split(u'|'))
            values.append(cell.toDouble());
        connection().insert(u"FeeStd"_s, Columns, values);
    }
    type(u"2.5"_s, u"0.6"_s, u"800"_s, u"8"_s, u"50"_s);
    MessageBoxAnswerer answerer;
    // Answers are queued in order. pending() of 0 shows every queued answer was used, and the text
    // comparison shows no further box appeared.
    for (QMessageBox::StandardButton answer : answers)
        answerer.expect(answer);
    click(*m_form, button);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.texts(), questions);
    for (const auto& record : answerer.records()) {
        // Every confirmation is a warning with OK and Cancel.
        QCOMPARE(record.icon, QMessageBox::Warning);
        QCOMPARE(record.buttons, QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel));
    }
    QCOMPARE(feeRows(), after);

    // A cancelled first save leaves the table as it was: the next save asks the same again.
    if (before.isEmpty() && after.isEmpty()) {
        answerer.clear();
        answerer.expect(QMessageBox::Cancel);
        click(*m_form, button);
        // Only the first question appears again: Cancel on it stops the save, and the question
        // itself shows the table is still empty.
        QCOMPARE(answerer.texts(), questions.mid(0, 1));
    }
}

// Whichever group is saved first makes the row; the other then changes it, and the
// question shows 0.00 for the columns the first save left empty.
void TestSetStd::bothGroupsShareOneRow_data() {
    QTest::addColumn<bool>("pricesFirst");
    QTest::addColumn<QString>("secondQuestion");
    QTest::newRow("prices, then standards")
        << true
        << u"目前的用水标准为： 0.00吨/人 、 用电标准为： 0.00度/人，\n\n\n"
           u"你确定要修改为现在的用水标准为： 8.00吨/人 、 用点标准为：50.00度/人吗？"_s;
    QTest::newRow("standards, then prices")
        << false
        << u"目前的水费为：0.00元/吨   目前的电费为：0.00元/度   目前的房租费为：0.00元/人\n\n\n"
           u"你确定要修改为现在的水费为：2.50元/吨  电费为：0.60元/度  房租费为：800.00元/人吗？"_s;
}

void TestSetStd::bothGroupsShareOneRow() {
    QFETCH(bool, pricesFirst);
    QFETCH(QString, secondQuestion);

    type(u"2.5"_s, u"0.6"_s, u"800"_s, u"8"_s, u"50"_s);
    MessageBoxAnswerer answerer;
    // The first save finds no row and asks two questions, both answered OK.
    click(*m_form, pricesFirst ? Id::SavePrices : Id::SaveStandards);
    QCOMPARE(answerer.records().size(), 2);
    answerer.clear();
    click(*m_form, pricesFirst ? Id::SaveStandards : Id::SavePrices);
    // The second save finds the row and asks one question, showing 0.00 for the row's empty
    // columns; OK fills them in, leaving one complete row.
    QCOMPARE(answerer.texts(), QStringList{secondQuestion});
    QCOMPARE(feeRows(), QStringList{u"2.5|0.6|800|8|50"_s});
}

void TestSetStd::onlyTheFirstRowChanges() {
    // With two rows stored, the questions quote the first (1.00, 5.00) and only the first is
    // updated, while the second keeps its 9s.
    connection().insert(u"FeeStd"_s, Columns, {1.0, 1.0, 100.0, 5.0, 5.0});
    connection().insert(u"FeeStd"_s, Columns, {9.0, 9.0, 900.0, 9.0, 9.0});
    type(u"2.5"_s, u"0.6"_s, u"800"_s, u"8"_s, u"50"_s);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::SavePrices);
    click(*m_form, Id::SaveStandards);
    // Each button asks one question because a row exists, and both are answered OK.
    QCOMPARE(answerer.texts().size(), 2);
    QVERIFY(answerer.texts().at(0).startsWith(u"目前的水费为：1.00元/吨"_s));
    QVERIFY(answerer.texts().at(1).startsWith(u"目前的用水标准为： 5.00吨/人"_s));
    QCOMPARE(feeRows(), QStringList({u"2.5|0.6|800|8|50"_s, u"9|9|900|9|9"_s}));
}

// Nothing of the layout (a group frame) lies over an edit: a click reaches it.
void TestSetStd::everyFieldTakesItsClick() {
    // Each of the five fields in turn: the widget hit at the edit's centre must be the edit
    // itself, and a real mouse click must move focus to it.
    for (const char16_t* field : {Id::WaterPrice, Id::PowerPrice, Id::Rent, Id::WaterStandard, Id::PowerStandard}) {
        auto* edit = m_form->findChild<QLineEdit*>(id(field));
        QVERIFY(edit);
        QCOMPARE(m_form->childAt(edit->geometry().center()), edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
    }
}

// A form opened on a register says what is stored, while its fields start at 0.
void TestSetStd::currentStandardsShown_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QString>("line");
    // With no row stored, the label says no standard is set.
    QTest::newRow("nothing stored") << Columns << QList<QVariantList>() << u"尚未设置标准"_s;
    QTest::newRow("all five") << Columns << QList<QVariantList>{{1.5, 0.5, 800.0, 5.0, 30.0}}
                              << u"当前标准：水费 1.5 元/吨，电费 0.5 元/度，住宿费 800 元/人，"
                                 u"用水标准 5 吨/人，用电标准 30 度/人"_s;
    // The row is inserted with only the price columns, so both standards read as not set; stored
    // numbers appear without trailing zeros, 2.0 as 2.
    QTest::newRow("prices only") << Columns.mid(0, 3) << QList<QVariantList>{{2.0, 0.75, 1200.0}}
                                 << u"当前标准：水费 2 元/吨，电费 0.75 元/度，住宿费 1200 元/人，"
                                    u"用水标准 未设置，用电标准 未设置"_s;
    // With two rows, the label shows the first.
    QTest::newRow("the first of two rows")
        << Columns << QList<QVariantList>{{1.0, 1.0, 100.0, 5.0, 5.0}, {9.0, 9.0, 900.0, 9.0, 9.0}}
        << u"当前标准：水费 1 元/吨，电费 1 元/度，住宿费 100 元/人，用水标准 5 吨/人，用电标准 5 度/人"_s;
}

void TestSetStd::currentStandardsShown() {
    QFETCH(QStringList, columns);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QString, line);
    // Reopens the form, replacing the one init opened, with the rows inserted through the seed
    // callback given to open.
    m_form = &open<zorv::CSetStdDlg>([&](zorv::Connection& db) {
        for (const QVariantList& row : rows) {
            QList<zorv::Value> values;
            for (const QVariant& v : row)
                values.append(v.toDouble());
            db.insert(u"FeeStd"_s, columns, values);
        }
    });
    QCOMPARE(currentLine(), line);
    // The water price field starts at 0 whatever is stored.
    QCOMPARE(text(*m_form, id(Id::WaterPrice)), u"0"_s);
    // The line lies over no field or button.
    QCOMPARE(overlappingControls(*m_form), QStringList());
}

void TestSetStd::currentStandardsFollowASave() {
    // A fresh form on the empty table shows no standard.
    QCOMPARE(currentLine(), u"尚未设置标准"_s);
    type(u"2.5"_s, u"0.6"_s, u"800"_s, u"8"_s, u"50"_s);
    MessageBoxAnswerer answerer;
    // Two questions on the empty table, answered OK; the label follows at once with only the
    // prices set.
    click(*m_form, Id::SavePrices);
    QCOMPARE(currentLine(), u"当前标准：水费 2.5 元/吨，电费 0.6 元/度，住宿费 800 元/人，"
                            u"用水标准 未设置，用电标准 未设置"_s);
    // A save the user calls off changes nothing.
    type(u"3"_s, u"0.6"_s, u"800"_s, u"8"_s, u"50"_s);
    // A row now exists, so the change asks one question; Cancel leaves both the table and the
    // label at 2.5.
    answerer.expect(QMessageBox::Cancel);
    click(*m_form, Id::SavePrices);
    QVERIFY(currentLine().startsWith(u"当前标准：水费 2.5 元/吨"_s));
    // The standards save asks one question, and OK fills in the rest of the line.
    answerer.expect(QMessageBox::Ok);
    click(*m_form, Id::SaveStandards);
    QCOMPARE(currentLine(), u"当前标准：水费 2.5 元/吨，电费 0.6 元/度，住宿费 800 元/人，"
                            u"用水标准 8 吨/人，用电标准 50 度/人"_s);
}

// The row appended on an empty table, and the change of a stored row, for each group.
QList<FailureCase> TestSetStd::failureCases() {
    // Builds one action per button that types a full valid set and clicks. Every case carries the
    // number 1, and the "changed" tags rely on the row init stores for them.
    const auto save = [this](const char16_t* button) {
        return [this, button] {
            type(u"2.5"_s, u"0.6"_s, u"800"_s, u"8"_s, u"50"_s);
            click(*m_form, button);
        };
    };
    // A row is stored first for the cases named "changed" (see init).
    return {{"prices on an empty table", 1, save(Id::SavePrices)},
            {"standards on an empty table", 1, save(Id::SaveStandards)},
            {"prices changed", 1, save(Id::SavePrices)},
            {"standards changed", 1, save(Id::SaveStandards)}};
}

QTEST_MAIN(TestSetStd)
#include "test_setstd.moc"

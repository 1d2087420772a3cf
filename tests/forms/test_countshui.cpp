/*
 * Checks the CCountShui form, which totals a room's water or electricity use and its excess over
 * the standard between two dates, both ends included. init seeds FeeList and ExcessList, mostly
 * for room 1/108; count types building 1, a room and the two dates, then clicks the Water or Power
 * button. Each count leaves one Result row of building, room, both dates as DateText and the two
 * totals. It rebuilds the header when the button changes and fills the UsageChart with one bar per
 * bill in range. nestedInRange is an independent oracle that sameAsTheNestedWalk compares with the
 * form over many ranges, malformed bill dates included.
 */
#include "data/DateText.h"
#include "forms/fees/CCountShui.h"
#include "forms/fees/UsageChart.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CCountShui::Id;

namespace {

const QString Result = QString::fromUtf16(Id::Result);
// Refusal box for a room with no bills in the typed building.
const QString NoBills = u"您要统计的房间还没有用水记录，或者此房间没有被初始化！"_s;

// Bills of room 1/108: date, water use, electricity use; and its excess rows.
struct Bill {
    const char16_t* date;
    double water;
    double power;
};
// Water sums to 150 and electricity to 1500 over all four bills; the excesses, 35 and 350, fall on
// two of those dates.
constexpr Bill Bills[] = {
    {u"2005-12-19", 10, 100},
    {u"2005-12-31", 20, 200},
    {u"2006-01-05", 40, 400},
    {u"2006-01-11", 80, 800},
};
constexpr Bill Excesses[] = {
    {u"2005-12-31", 5, 50},
    {u"2006-01-11", 30, 300},
};

// The building is always 1; the date is a Value so tests can store malformed text, null or a
// number.
void addBill(zorv::Connection& db, const QString& room, const zorv::Value& date, double water, double power) {
    db.insert(u"FeeList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"用水总吨数"_s, u"用电总度数"_s},
              {u"1"_s, room, date, water, power});
}

void addExcess(zorv::Connection& db, const QString& room, const zorv::Value& date, double water, double power) {
    db.insert(u"ExcessList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s, u"水超额吨数"_s, u"电超额度数"_s},
              {u"1"_s, room, date, water, power});
}

void seed(zorv::Connection& db) {
    for (const Bill& bill : Bills)
        addBill(db, u"108"_s, QString::fromUtf16(bill.date), bill.water, bill.power);
    for (const Bill& excess : Excesses)
        addExcess(db, u"108"_s, QString::fromUtf16(excess.date), excess.water, excess.power);
    // Another room's history in the same range counts nowhere.
    addBill(db, u"109"_s, u"2005-12-31"_s, 7777, 7777);
    // Room 109 shares the 2005-12-31 date, and its large amounts would show in any total that
    // ignored the room.
    addExcess(db, u"109"_s, u"2005-12-31"_s, 777, 777);
    // A room with bills and no excess.
    addBill(db, u"110"_s, u"2006-01-02"_s, 3, 33);
}

QDate date(const char* text) {
    // Only yyyy-MM-dd text parses; anything else yields an invalid QDate.
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

// The range test as nested comparisons of year, month and day, for reference.
bool nestedInRange(const zorv::DateText::Parts& s, const zorv::DateText::Parts& e, const zorv::DateText::Parts& d) {
    // Dates outside the year span are out; when the start year is after the end year every year
    // fails one of these tests, so reversed ranges count nothing.
    if (d.year < s.year || d.year > e.year)
        return false;
    // Same-year range: months outside are out, edge months also check the day, and a one-month
    // range checks both day bounds, which a reversed day span can never pass.
    if (s.year == e.year) {
        if (d.month < s.month || d.month > e.month)
            return false;
        if (s.month == e.month)
            return d.day >= s.day && d.day <= e.day;
        if (d.month == s.month)
            return d.day >= s.day;
        if (d.month == e.month)
            return d.day <= e.day;
        return true;
    }
    // Across years, the start year keeps dates on or after the start's month and day, the end year
    // those on or before the end's, and years between count whole. For 2005-12-20 to 2006-01-10, a
    // day-less 2005-12 reads day 0 and is out, while 2006-01 with day 0 is in.
    if (d.year == s.year)
        return d.month > s.month || (d.month == s.month && d.day >= s.day);
    if (d.year == e.year)
        return d.month < e.month || (d.month == e.month && d.day <= e.day);
    return true;
}

} // namespace

// The form writes nothing, so it has no failure cases of writes: a plain suite on the kit.
class TestCountShui : public FormSuiteBase {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void ranges_data();
    void ranges();
    void malformedDates_data();
    void malformedDates();
    void sameAsTheNestedWalk();
    void headerFollowsTheButton();
    void refusals_data();
    void refusals();
    void chartOfTheRange();

private:
    // Only the room varies; the dates go through the date widgets, not typed text.
    void count(const QString& room, const QDate& start, const QDate& end, const char16_t* button);
    // Both look their widget up by object name each time they are called.
    zorv::ResultList* list() { return m_form->findChild<zorv::ResultList*>(Result); }
    zorv::UsageChart* chart() { return m_form->findChild<zorv::UsageChart*>(QString::fromUtf16(Id::Chart)); }
    QStringList headers();

    zorv::CCountShui* m_form = nullptr;
};

void TestCountShui::init() {
    m_form = &open<zorv::CCountShui>(seed);
}

void TestCountShui::count(const QString& room, const QDate& start, const QDate& end, const char16_t* button) {
    setTexts(*m_form, {{Id::Building, u"1"_s}, {Id::Room, room}});
    setDate(*m_form, Id::Start, start);
    setDate(*m_form, Id::End, end);
    click(*m_form, button);
}

// Each column becomes "header/width", so one comparison covers texts and widths; the list is empty
// until a count builds columns.
QStringList TestCountShui::headers() {
    QStringList texts;
    for (int column = 0; column < list()->columnCount(); ++column)
        texts.append(list()->model()->headerData(column, Qt::Horizontal).toString() + u'/' +
                     QString::number(list()->columnWidth(column)));
    return texts;
}

// Water and electricity totals of room 1/108 over a range, both ends included.
void TestCountShui::ranges_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("water"); // use, excess
    QTest::addColumn<QStringList>("power");

    const auto row = [](const char* name, const char* start, const char* end, QStringList water, QStringList power) {
        QTest::newRow(name) << date(start) << date(end) << water << power;
    };
    // The 12-31 and 01-05 bills fall in: water 20+40=60, excess 5 from 12-31; the 12-19 and 01-11
    // bills lie just outside.
    row("across the new year", "2005-12-20", "2006-01-10", {u"60"_s, u"5"_s}, {u"600"_s, u"50"_s});
    // Both ends sit on bills and both are counted, so every bill is taken: 150 and 35.
    row("ends on bills", "2005-12-19", "2006-01-11", {u"150"_s, u"35"_s}, {u"1500"_s, u"350"_s});
    row("one day", "2005-12-31", "2005-12-31", {u"20"_s, u"5"_s}, {u"200"_s, u"50"_s});
    // January holds the 40 and 80 bills and the 30 excess.
    row("one month", "2006-01-01", "2006-01-31", {u"120"_s, u"30"_s}, {u"1200"_s, u"300"_s});
    row("several years", "2001-06-01", "2009-02-01", {u"150"_s, u"35"_s}, {u"1500"_s, u"350"_s});
    // A start after the end counts nothing but still lists a row of zeros.
    row("reversed", "2006-01-10", "2005-12-20", {u"0"_s, u"0"_s}, {u"0"_s, u"0"_s});
    row("reversed within a month", "2006-01-11", "2006-01-05", {u"0"_s, u"0"_s}, {u"0"_s, u"0"_s});
    row("before every bill", "2004-01-01", "2005-12-18", {u"0"_s, u"0"_s}, {u"0"_s, u"0"_s});
}

void TestCountShui::ranges() {
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, water);
    QFETCH(QStringList, power);

    MessageBoxAnswerer answerer;
    // The dates are expected as DateText renders them.
    const QStringList head = {u"1"_s, u"108"_s, zorv::DateText::fromDate(start), zorv::DateText::fromDate(end)};
    count(u"108"_s, start, end, Id::Water);
    QCOMPARE(rowCount(*m_form, Result), 1);
    QCOMPARE(listRow(*m_form, Result, 0), head + water);
    // Switching to Power on the same inputs replaces the row instead of adding one.
    count(u"108"_s, start, end, Id::Power);
    QCOMPARE(rowCount(*m_form, Result), 1);
    QCOMPARE(listRow(*m_form, Result, 0), head + power);
    QCOMPARE(answerer.texts(), QStringList());
}

// A bill whose date text is not of the stored shape is judged by its character
// positions, as on 2005-12-20 .. 2006-01-10; its use is 1000 and its excess 300.
void TestCountShui::malformedDates_data() {
    QTest::addColumn<zorv::Value>("dateText");
    QTest::addColumn<bool>("counted");

    // The range already counts 60 water and 5 excess from two bills; a counted malformed bill adds
    // 1000 and 300 and a third bar.
    QTest::newRow("one-digit month, in") << zorv::Value(u"2006-1-05"_s) << true;
    QTest::newRow("slashes, in") << zorv::Value(u"2006/01/05"_s) << true;
    QTest::newRow("with a time, in") << zorv::Value(u"2005-12-31 23:59"_s) << true;
    QTest::newRow("trailing text after the end date, in") << zorv::Value(u"2006-01-10x"_s) << true;
    QTest::newRow("month of letters reads 0, in") << zorv::Value(u"2006-0a-05"_s) << true;
    QTest::newRow("no day reads 0, in") << zorv::Value(u"2006-01"_s) << true;
    // Read with day 0, 2005-12 lies in the start's month but before day 20, so it is out; a
    // leading blank shifts every position.
    QTest::newRow("no day before the start, out") << zorv::Value(u"2005-12"_s) << false;
    QTest::newRow("leading blank, out") << zorv::Value(u" 2006-01-05"_s) << false;
    QTest::newRow("empty, out") << zorv::Value(u""_s) << false;
    QTest::newRow("null, out") << zorv::Value() << false;
    // Null, empty text and a stored number are never counted.
    QTest::newRow("a number, out") << zorv::Value(qint64{20060105}) << false;
}

void TestCountShui::malformedDates() {
    QFETCH(zorv::Value, dateText);
    QFETCH(bool, counted);

    addBill(connection(), u"108"_s, dateText, 1000, 1000);
    addExcess(connection(), u"108"_s, dateText, 300, 300);
    MessageBoxAnswerer answerer;
    count(u"108"_s, date("2005-12-20"), date("2006-01-10"), Id::Water);
    // mid(4) skips building, room and the two dates, keeping the two totals.
    QCOMPARE(listRow(*m_form, Result, 0).mid(4),
             counted ? QStringList({u"1060"_s, u"305"_s}) : QStringList({u"60"_s, u"5"_s}));
    QCOMPARE(chart()->barCount(), counted ? 3 : 2);
}

// Over every range between a set of dates, the totals are those of the nested walk over
// each bill, malformed dates included.
void TestCountShui::sameAsTheNestedWalk() {
    // Malformed texts stored beside the four regular bills, water only.
    const QStringList odd = {u"2006-1-05"_s, u"2005/12/25"_s, u"2006-0a-01"_s, u"2006-01"_s, u"20"_s};
    double use = 1;
    QList<std::pair<QString, double>> bills;
    for (const Bill& bill : Bills)
        bills.append({QString::fromUtf16(bill.date), bill.water});
    for (const QString& text : odd) {
        // The odd bills get 2000, 4000, 8000, 16000 and 32000, each above all smaller bills
        // together, so any total shows exactly which bills were taken.
        use *= 2;
        addBill(connection(), u"108"_s, text, 1000 * use, 0);
        bills.append({text, 1000 * use});
    }
    // All 81 ordered pairs of these dates are tried, reversed ranges and single days included.
    const char* ends[] = {"2005-01-01", "2005-12-19", "2005-12-20", "2005-12-31", "2006-01-01",
                          "2006-01-05", "2006-01-10", "2006-01-11", "2006-02-01"};
    MessageBoxAnswerer answerer;
    for (const char* from : ends) {
        for (const char* to : ends) {
            // The range ends and every bill text go through the same DateText::parts split.
            const auto s = zorv::DateText::parts(QString::fromLatin1(from));
            const auto e = zorv::DateText::parts(QString::fromLatin1(to));
            double expected = 0;
            for (const auto& [text, amount] : bills)
                if (nestedInRange(s, e, zorv::DateText::parts(text)))
                    expected += amount;
            count(u"108"_s, date(from), date(to), Id::Water);
            // The total is compared as Value renders it, so number formatting matches the list
            // cell.
            QCOMPARE(listRow(*m_form, Result, 0).at(4), zorv::Value(expected).toText());
        }
    }
    QCOMPARE(answerer.texts(), QStringList());
}

void TestCountShui::headerFollowsTheButton() {
    const QStringList water = {u"  栋 号/80"_s,   u"房间号/105"_s,     u"开始日期/105"_s,
                               u"结束日期/105"_s, u"用水总吨数/105"_s, u"超额用水总吨数/105"_s};
    const QStringList power = {u"  栋 号/80"_s,   u"房间号/105"_s,     u"开始日期/105"_s,
                               u"结束日期/105"_s, u"用电总吨数/105"_s, u"超额用电总吨数/105"_s};
    QCOMPARE(headers(), QStringList());
    MessageBoxAnswerer answerer;
    count(u"108"_s, date("2005-12-01"), date("2006-01-31"), Id::Water);
    QCOMPARE(headers(), water);
    list()->setColumnWidth(4, 50); // a header kept as it is is not rebuilt
    // A second Water count keeps the narrowed column, showing the header was left as it was.
    count(u"108"_s, date("2005-12-01"), date("2006-01-31"), Id::Water);
    QCOMPARE(headers().at(4), u"用水总吨数/50"_s);
    // Power rebuilds every column with its own texts and widths; its total over December and
    // January is 100+200+400+800 = 1500.
    count(u"108"_s, date("2005-12-01"), date("2006-01-31"), Id::Power);
    QCOMPARE(headers(), power);
    QCOMPARE(listRow(*m_form, Result, 0).at(4), u"1500"_s);
    // Going back to Water rebuilds again, and the list still holds one row.
    count(u"108"_s, date("2005-12-01"), date("2006-01-31"), Id::Water);
    QCOMPARE(headers(), water);
    QCOMPARE(rowCount(*m_form, Result), 1);
}

void TestCountShui::refusals_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("message"); // empty: counted
    QTest::addColumn<QStringList>("totals");

    // The building is asked for before the room; "bills in another building" is refused because
    // every room 108 bill is in building 1.
    QTest::newRow("building first") << QString() << QString() << u"请您输入要统计的房间的栋号！"_s << QStringList();
    QTest::newRow("room") << u"1"_s << QString() << u"请您输入要统计的房间号码！"_s << QStringList();
    QTest::newRow("room without bills") << u"1"_s << u"111"_s << NoBills << QStringList();
    QTest::newRow("bills in another building") << u"2"_s << u"108"_s << NoBills << QStringList();
    // Room 110 has one 3-ton bill on 2006-01-02 and no excess rows, so it is counted with an
    // excess of 0, not refused.
    QTest::newRow("bills but no excess") << u"1"_s << u"110"_s << QString() << QStringList({u"3"_s, u"0"_s});
}

void TestCountShui::refusals() {
    QFETCH(QString, building);
    QFETCH(QString, room);
    QFETCH(QString, message);
    QFETCH(QStringList, totals);

    MessageBoxAnswerer answerer;
    // A listed count first fills the row and the chart, so a refusal must be seen to clear them.
    count(u"108"_s, date("2005-12-01"), date("2006-01-31"), Id::Water);
    setTexts(*m_form, {{Id::Building, building}, {Id::Room, room}});
    click(*m_form, Id::Water);
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(listRow(*m_form, Result, 0).mid(4), totals);
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Question);
    // The earlier result and its chart are gone; the header stays.
    QCOMPARE(rowCount(*m_form, Result), 0);
    // The six columns of the earlier count remain.
    QCOMPARE(list()->columnCount(), 6);
    QCOMPARE(chart()->barCount(), 0);
    QVERIFY(chart()->chart()->axes().isEmpty());
}

// One bar per bill of the range, the part over the standard apart; the chart follows
// the button.
void TestCountShui::chartOfTheRange() {
    MessageBoxAnswerer answerer;
    // The 12-31, 01-05 and 01-11 bills fall in; each bar's within part is use less excess:
    // 20-5=15, 40-0=40, 80-30=50.
    count(u"108"_s, date("2005-12-20"), date("2006-01-11"), Id::Water);
    QCOMPARE(chart()->barCount(), 3);
    QCOMPARE(chart()->withinStandard(), QList<double>({15, 40, 50}));
    QCOMPARE(chart()->overStandard(), QList<double>({5, 0, 30}));
    count(u"108"_s, date("2005-12-20"), date("2006-01-11"), Id::Power);
    // Electricity on the same range: 200-50=150, 400, 800-300=500.
    QCOMPARE(chart()->withinStandard(), QList<double>({150, 400, 500}));
    QCOMPARE(chart()->overStandard(), QList<double>({50, 0, 300}));
    // A range with no bills lists zeros and no bars, and shows no box.
    count(u"108"_s, date("2004-01-01"), date("2004-12-31"), Id::Power);
    QCOMPARE(listRow(*m_form, Result, 0).mid(4), QStringList({u"0"_s, u"0"_s}));
    QCOMPARE(chart()->barCount(), 0);
    QCOMPARE(answerer.texts(), QStringList());
}

QTEST_MAIN(TestCountShui)
#include "test_countshui.moc"

/*
 * Qt Test suite for the violation registration form. init seeds two residents and fills all ten
 * fields with a valid registration of 张三, so each test changes only the fields it cares about.
 * registerWith applies the given texts, sets the date (2006-03-07 unless given), clicks Register,
 * and returns the texts of the boxes shown during that click, using a new answerer each time. The
 * tests cover the order of required fields, the residency check by student number, the
 * once-per-day rule, and storing text exactly as typed.
 */
#include "forms/discipline/CWeiJiDlg.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CWeiJiDlg::Id;

namespace {

const QString List = id(Id::List);
const QString NotResident = u"您要登记的学生还没有入住，请正确输入！"_s;
const QString Twice = u"您要登记的学生今天已经登记过一次，请不要重复登记！"_s;

} // namespace

class TestWeiJi : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void controlsDoNotOverlap();

    void listColumns();
    void checks_data();
    void checks();
    void secondRegistration_data();
    void secondRegistration();
    void storedAsTyped();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    QStringList registerWith(const Texts& texts, const QDate& date = QDate(2006, 3, 7));

    zorv::CWeiJiDlg* m_form = nullptr;
};

void TestWeiJi::init() {
    m_form = &open<zorv::CWeiJiDlg>([](zorv::Connection& db) {
        for (const QString& no : {u"2004001"_s, u"2004'02"_s})
            db.insert(u"StudentInfo"_s, {u"学号"_s, u"姓名"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s},
                      {no, u"张三"_s, u"1"_s, u"108"_s, no.right(1)});
    });
    setTexts(*m_form, {{Id::StudentNo, u"2004001"_s},
                       {Id::Name, u"张三"_s},
                       {Id::College, u"信息学院"_s},
                       {Id::Class, u"计0501"_s},
                       {Id::Building, u"1"_s},
                       {Id::Room, u"108"_s},
                       {Id::Bed, u"1"_s},
                       {Id::Reason, u"晚归"_s},
                       {Id::Processed, u"否"_s},
                       {Id::Result, u"待定"_s}});
}

QStringList TestWeiJi::registerWith(const Texts& texts, const QDate& date) {
    setTexts(*m_form, texts);
    setDate(*m_form, Id::Date, date);
    MessageBoxAnswerer answerer;
    click(*m_form, Id::Register);
    return answerer.texts();
}

void TestWeiJi::listColumns() {
    QCOMPARE(headers(*m_form, List),
             QStringList({u"    学号"_s, u"姓名"_s, u"日期"_s, u"学院"_s, u"班级"_s, u"栋号"_s, u"房间号码"_s,
                          u"床位号码"_s, u"违纪原因"_s, u"是否处理"_s, u"处理结果"_s}));
    // Every column is 75 wide except the reason column, which is 150.
    QCOMPARE(widths(*m_form, List), QList<int>({75, 75, 75, 75, 75, 75, 75, 75, 150, 75, 75}));
}

void TestWeiJi::checks_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message");

    // Each row empties one field and the field after it, so the message shows which of the two the
    // form checks first.
    const auto row = [](const char* name, const char16_t* first, const char16_t* next, const QString& message) {
        QTest::newRow(name) << Texts{{id(first), {}}, {id(next), {}}} << message;
    };
    row("student number first", Id::StudentNo, Id::Name, u"请您输入违纪学生的学号！"_s);
    row("name before college", Id::Name, Id::College, u"请您输入违纪学生的姓名！"_s);
    row("college before class", Id::College, Id::Class, u"请您输入违纪学生所属的学院！"_s);
    row("class before building", Id::Class, Id::Building, u"请您输入违纪学生的班级！"_s);
    row("building before room", Id::Building, Id::Room, u"请您输入违纪学生的栋号！"_s);
    row("room before bed", Id::Room, Id::Bed, u"请您输入违纪学生的房间号！"_s);
    row("bed before reason", Id::Bed, Id::Reason, u"请您输入违纪学生的床位号！"_s);
    row("reason before flag", Id::Reason, Id::Processed, u"请您输入违纪学生的违纪原因！"_s);
    row("flag before result", Id::Processed, Id::Result, u"请您输入违纪的学生是否处理！"_s);
    // Result is the last field checked, so it is emptied on its own.
    QTest::newRow("result") << Texts{{id(Id::Result), {}}} << u"请您输入违纪学生的处理结果！"_s;
    // 2004999 has no StudentInfo row, so the form refuses it as not resident.
    QTest::newRow("not resident") << Texts{{id(Id::StudentNo), u"2004999"_s}} << NotResident;
    // The trailing blank is not trimmed, so "2004001 " matches no resident.
    QTest::newRow("resident with a trailing blank") << Texts{{id(Id::StudentNo), u"2004001 "_s}} << NotResident;
}

void TestWeiJi::checks() {
    QFETCH(Texts, texts);
    QFETCH(QString, message);

    const QStringList shown = registerWith(texts);
    QCOMPARE(shown, QStringList{message});
    // A refusal stores nothing and lists nothing.
    QCOMPARE(database().count(u"WeiJi"_s), 0);
    QCOMPARE(rowCount(*m_form, List), 0);
}

// After a first registration, a second one with some fields changed.
void TestWeiJi::secondRegistration_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message"); // empty: stored too

    const QDate same(2006, 3, 7);
    // The same number, name and day are refused even though the reason differs.
    QTest::newRow("same day, other reason") << Texts{{id(Id::Reason), u"打架"_s}} << same << Twice;
    QTest::newRow("other day") << Texts{} << QDate(2006, 3, 8) << QString();
    // Changing only the name lets a second record through on the same day, so the duplicate rule
    // includes the name.
    QTest::newRow("same number, other name") << Texts{{id(Id::Name), u"张叁"_s}} << same << QString();
    // The room need not match the resident's room 108, and the name need not match the resident's
    // name; only the number is checked against StudentInfo.
    QTest::newRow("room unlike the resident's")
        << Texts{{id(Id::Name), u"李四"_s}, {id(Id::Room), u"999"_s}} << same << QString();
}

void TestWeiJi::secondRegistration() {
    QFETCH(Texts, texts);
    QFETCH(QDate, date);
    QFETCH(QString, message);

    // The first registration uses init's fields unchanged and shows no box.
    QCOMPARE(registerWith({}), QStringList());
    QCOMPARE(registerWith(texts, date), boxes(message));
    // For example, "other day" leaves two records, while the "same day" refusal leaves only the
    // first.
    const int stored = message.isEmpty() ? 2 : 1;
    QCOMPARE(database().count(u"WeiJi"_s), stored);
    QCOMPARE(rowCount(*m_form, List), stored);
    // In every case the first record keeps its reason 晚归.
    QCOMPARE(dbValue(connection(), u"WeiJi"_s,
                     {{u"学号"_s, u"2004001"_s}, {u"姓名"_s, u"张三"_s}, {u"日期"_s, u"2006-03-07"_s}}, u"违纪原因"_s),
             u"晚归"_s);
}

// Typed flag text and hostile text are stored and listed as typed.
void TestWeiJi::storedAsTyped() {
    // 2004'02 is a resident; the college, class, building, room, bed and result come from init's
    // fields.
    const Texts texts = {{id(Id::StudentNo), u"2004'02"_s},
                         {id(Id::Name), u"D'Arcy"_s},
                         {id(Id::Reason), u"'; drop table WeiJi; --"_s},
                         {id(Id::Processed), u"处理中"_s}};
    QCOMPARE(registerWith(texts, QDate(2005, 7, 3)), QStringList());
    // The bed is "1", as typed in the form, not the resident's stored bed "2". The values follow
    // the list's column order, which the loop below also finds in the stored row.
    const QStringList row = {u"2004'02"_s,  u"D'Arcy"_s, u"2005-07-03"_s,
                             u"信息学院"_s, u"计0501"_s, u"1"_s,
                             u"108"_s,      u"1"_s,      u"'; drop table WeiJi; --"_s,
                             u"处理中"_s,   u"待定"_s};
    const zorv::Row stored =
        dbRow(connection(), u"WeiJi"_s, {{u"学号"_s, row[0]}, {u"姓名"_s, row[1]}, {u"日期"_s, row[2]}});
    QStringList cells;
    for (const auto& [column, value] : stored)
        cells.append(value.toText());
    QCOMPARE(cells, row);
    QCOMPARE(listRow(*m_form, List, 0), row);
    // The reason field keeps its text after a successful registration.
    QCOMPARE(text(*m_form, Id::Reason), row[8]); // kept
}

QList<FailureCase> TestWeiJi::failureCases() {
    // There is one write, to WeiJi. When it fails, the list must stay empty.
    return {{"WeiJi", 1, [this] {
                 click(*m_form, Id::Register);
                 QCOMPARE(rowCount(*m_form, List), 0);
             }}};
}

void TestWeiJi::controlsDoNotOverlap() {
    QCOMPARE(overlappingControls(*m_form), QStringList());
}

QTEST_MAIN(TestWeiJi)
#include "test_weiji.moc"

/*
 * Checks the CFangZu rent form: settling a student's rent for an academic year, listing
 * settlements, printing a receipt to PDF and listing the students still unpaid for a year. init
 * seeds two rooms and three residents; settle types a student number and name, sets the date and
 * clicks Settle, which stores a RentList row and shows it in the List. The login and the office
 * name are set through static calls, and the two tests that set them reset them before ending.
 * failureCases gives the kit one failing RentList write, after which the List must stay empty.
 */
#include "data/Accounts.h"
#include "data/OfficeName.h"
#include "data/Session.h"
#include "forms/fees/CFangZu.h"
#include "register/Rent.h"
#include "tests/forms/FormKit.h"
#include "ui/ResultList.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace formtest;
using Id = zorv::CFangZu::Id;

namespace {

// Room 1/101 with 张三 (2004001) and 李四 (2004002), room 2/201 with 王五 (2004003), each
// paying 880.
void seed(zorv::Connection& db) {
    addRoom(db, u"1"_s, u"101"_s, 4, 2);
    addRoom(db, u"2"_s, u"201"_s, 4, 1);
    addResident(db, u"2004001"_s, u"张三"_s, u"1"_s, u"101"_s, u"1"_s);
    addResident(db, u"2004002"_s, u"李四"_s, u"1"_s, u"101"_s, u"2"_s);
    addResident(db, u"2004003"_s, u"王五"_s, u"2"_s, u"201"_s, u"1"_s);
}

} // namespace

class TestFangZu : public FormSuite {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void settling_data();
    void settling();
    void settlementsListedNewestFirst();
    void clerkIsTheLoggedInAccount();
    void receiptPrintsToPdf();
    void receiptNeedsASelectedSettlement();
    void unpaid_data();
    void unpaid();
    void fieldsTakeTheirClick();
    void exitHides();

private:
    QList<FailureCase> failureCases() override;
    bool casesCheckTheFailure() const override { return true; }
    void settle(const QString& no, const QString& name, const QDate& date);

    zorv::CFangZu* m_form = nullptr;
};

void TestFangZu::init() {
    m_form = &open<zorv::CFangZu>(seed);
}

void TestFangZu::settle(const QString& no, const QString& name, const QDate& date) {
    setTexts(*m_form, {{Id::StudentNo, no}, {Id::Name, name}});
    setDate(*m_form, Id::Date, date);
    click(*m_form, Id::Settle);
}

// A settlement after `first` (when given) is tried; the box it shows, and the rows stored.
void TestFangZu::settling_data() {
    // With settledBefore, 张三 is first settled on 2025-09-10 and the tried settlement follows.
    QTest::addColumn<bool>("settledBefore"); // 张三 settled on 2025-09-10 first
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<qint64>("rows");

    const int question = int(QMessageBox::Question);
    // A settlement with no box stores one RentList row.
    QTest::newRow("settled") << false << u"2004001"_s << u"张三"_s << QDate(2025, 9, 10) << QString() << 0
                             << qint64(1);
    QTest::newRow("no number") << false << QString() << u"张三"_s << QDate(2025, 9, 10) << zorv::rent::NoStudentText
                               << question << qint64(0);
    QTest::newRow("name mismatch") << false << u"2004001"_s << u"王五"_s << QDate(2025, 9, 10)
                                   << zorv::rent::UnknownStudentText << question << qint64(0);
    // 2026-08-31 still falls in 2025-2026, so the second settlement is refused with a warning and
    // the count stays 1; 2026-09-01 starts the next year and stores a second row.
    QTest::newRow("twice in a year") << true << u"2004001"_s << u"张三"_s << QDate(2026, 8, 31)
                                     << u"该学生2025-2026学年的房租已经结算过了！"_s << int(QMessageBox::Warning)
                                     << qint64(1);
    QTest::newRow("the next year") << true << u"2004001"_s << u"张三"_s << QDate(2026, 9, 1) << QString() << 0
                                   << qint64(2);
}

void TestFangZu::settling() {
    QFETCH(bool, settledBefore);
    QFETCH(QString, no);
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(qint64, rows);

    MessageBoxAnswerer answerer;
    if (settledBefore)
        settle(u"2004001"_s, u"张三"_s, QDate(2025, 9, 10));
    settle(no, name, date);
    QCOMPARE(answerer.texts(), boxes(message));
    if (!message.isEmpty())
        QCOMPARE(int(answerer.records().first().icon), icon);
    // The stored rows and the listed rows agree in every case.
    QCOMPARE(database().count(u"RentList"_s), rows);
    QCOMPARE(rowCount(*m_form, id(Id::List)), int(rows));
}

void TestFangZu::settlementsListedNewestFirst() {
    // Three settlements, but only the rows of 2004001, the student settled last, are expected in
    // the list, newest date first.
    settle(u"2004001"_s, u"张三"_s, QDate(2024, 10, 1));
    settle(u"2004002"_s, u"李四"_s, QDate(2025, 10, 1));
    settle(u"2004001"_s, u"张三"_s, QDate(2025, 10, 2));
    QCOMPARE(listedPairs(*m_form, id(Id::List), u"学号"_s, u"日期"_s),
             QStringList({u"2004001 2025-10-02"_s, u"2004001 2024-10-01"_s}));
    // The listed rent for these residents is 880.
    QCOMPARE(listCell(*m_form, id(Id::List), 0, u"房租"_s), u"880"_s);
}

void TestFangZu::clerkIsTheLoggedInAccount() {
    // The logged-in name is stored as 经办人; logging out before the check ends the session before
    // later tests.
    zorv::Session::logIn({u"财务小王"_s, zorv::Accounts::Role::Clerk});
    settle(u"2004001"_s, u"张三"_s, QDate(2025, 9, 10));
    zorv::Session::logOut();
    QCOMPARE(dbValue(connection(), u"RentList"_s, {{u"学号"_s, u"2004001"_s}}, u"经办人"_s), u"财务小王"_s);
}

void TestFangZu::receiptPrintsToPdf() {
    // The office name heads the receipt and is cleared once printing is done.
    zorv::office::setName(u"示范学院学生公寓管理中心"_s);
    settle(u"2004002"_s, u"李四"_s, QDate(2025, 9, 10));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"receipt.pdf"_s);
    printToPdf(*m_form, id(Id::Print), path);
    zorv::office::setName({});

    const QString info = pdfTool(u"pdfinfo"_s, {path});
    // One A5 page is expected, read back with the pdfinfo and pdftotext tools.
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
    QVERIFY2(info.contains(u"(A5)"_s), qPrintable(info));
    const QString text = pdfTool(u"pdftotext"_s, {path, u"-"_s});
    // The receipt number joins the year and the student number; the amount appears as 880.00 and
    // in Chinese capitals.
    for (const QString& expected : {u"示范学院学生公寓管理中心"_s, u"房租收据"_s, u"2025-2004002"_s, u"李四"_s,
                                    u"2025-2026"_s, u"880.00"_s, u"捌佰捌拾元整"_s, u"2025-09-10"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" in "_s + text));
}

void TestFangZu::receiptNeedsASelectedSettlement() {
    MessageBoxAnswerer answerer;
    // With no settlement selected in the List, printing is refused with a box.
    click(*m_form, Id::Print);
    QCOMPARE(answerer.texts(), QStringList{u"请先在列表中选择要打印收据的结算记录！"_s});
}

// Settled: 张三 for 2025-2026. The year and building typed, the students listed, the
// total line, and the box shown.
void TestFangZu::unpaid_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("building");
    QTest::addColumn<QStringList>("students");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("message");

    // Only 张三 has settled, so 李四 and 王五 remain: 2 × 880 = 1760.
    QTest::newRow("the year") << u"2025-2026"_s << QString() << QStringList{u"2004002"_s, u"2004003"_s}
                              << u"未结算 2 人，合计 1760 元"_s << QString();
    QTest::newRow("one building") << u"2025-2026"_s << u"2"_s << QStringList{u"2004003"_s}
                                  << u"未结算 1 人，合计 880 元"_s << QString();
    // Building 9 has no residents, yet the expected box is the all-settled one; the total label
    // stays empty whenever a box is shown.
    QTest::newRow("everyone paid") << u"2025-2026"_s << u"9"_s << QStringList() << QString()
                                   << u"2025-2026学年的房租都已结算，没有未结算的住宿学生！"_s;
    // A missing year or a single year is refused before any listing.
    QTest::newRow("no year") << QString() << QString() << QStringList() << QString()
                             << u"请输入要查询的学年，例如 2025-2026！"_s;
    QTest::newRow("a year not as written") << u"2025"_s << QString() << QStringList() << QString()
                                           << u"学年应写成 2025-2026 这样的两个相连的年份！"_s;
}

void TestFangZu::unpaid() {
    QFETCH(QString, year);
    QFETCH(QString, building);
    QFETCH(QStringList, students);
    QFETCH(QString, total);
    QFETCH(QString, message);

    settle(u"2004001"_s, u"张三"_s, QDate(2025, 9, 10));
    MessageBoxAnswerer answerer;
    setTexts(*m_form, {{Id::Year, year}, {Id::Building, building}});
    click(*m_form, Id::ListUnpaid);
    QCOMPARE(answerer.texts(), boxes(message));
    QStringList listed;
    // Student numbers are gathered in listed order, so the order is checked too.
    for (int row = 0; row < rowCount(*m_form, id(Id::Unpaid)); ++row)
        listed.append(listCell(*m_form, id(Id::Unpaid), row, u"学号"_s));
    QCOMPARE(listed, students);
    QCOMPARE(m_form->findChild<QLabel*>(id(Id::Total))->text(), total);
}

// A click on a field reaches it: no frame lies over it.
void TestFangZu::fieldsTakeTheirClick() {
    for (const char16_t* field : {Id::StudentNo, Id::Name, Id::Year, Id::Building}) {
        auto* edit = m_form->findChild<QWidget*>(id(field));
        QVERIFY(edit);
        // childAt at the field's centre must return the field itself, not a frame laid over it.
        QCOMPARE(m_form->childAt(edit->geometry().center()), edit);
    }
}

void TestFangZu::exitHides() {
    click(*m_form, Id::Exit);
    // Exit only has to leave the form hidden.
    QVERIFY(!m_form->isVisible());
}

QList<FailureCase> TestFangZu::failureCases() {
    // With the RentList write failing, the settlement must leave the List empty.
    return {{"RentList", 1, [this] {
                 settle(u"2004001"_s, u"张三"_s, QDate(2025, 9, 10));
                 QCOMPARE(rowCount(*m_form, id(Id::List)), 0);
             }}};
}

QTEST_MAIN(TestFangZu)
#include "test_fangzu.moc"

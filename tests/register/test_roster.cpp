// Reading a roster file: the cells a CSV file gives, whatever its encoding and quoting.

#include "register/Roster.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;
using Table = QList<QStringList>;

namespace {

QByteArray toGb18030(const QByteArray& utf8) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(QString::fromUtf8(utf8));
}

} // namespace

class TestRoster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsCsv_data();
    void readsCsv();
};

void TestRoster::readsCsv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Table>("cells"); // the header first
    QTest::newRow("quotes, commas and line breaks")
        << "a,b,c\r\n\"x,1\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"_ba
        << Table{{u"a"_s, u"b"_s, u"c"_s}, {u"x,1"_s, u"say \"hi\""_s, u"two\nlines"_s}};
    QTest::newRow("bom, blanks, blank lines, no final break")
        << "\xEF\xBB\xBF 学 号 ,姓名\n\n 2004001 ,张三,\n,\n0123,李四"_ba
        << Table{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}, {u"0123"_s, u"李四"_s}};
    QTest::newRow("gb18030") << toGb18030("学号,姓名\n2004001,张三\n"_ba)
                             << Table{{u"学号"_s, u"姓名"_s}, {u"2004001"_s, u"张三"_s}};
    QTest::newRow("formula prefix taken off") << "a,b\n'=1+1,'-5\n"_ba << Table{{u"a"_s, u"b"_s}, {u"=1+1"_s, u"-5"_s}};
}
void TestRoster::readsCsv() {
    QFETCH(QByteArray, bytes);
    QFETCH(Table, cells);
    const zorv::residence::Roster roster = zorv::residence::parseCsv(zorv::residence::decodeText(bytes));
    QCOMPARE(Table{roster.header} + roster.rows, cells);
}

QTEST_GUILESS_MAIN(TestRoster)
#include "test_roster.moc"

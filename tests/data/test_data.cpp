/*
 * Tests the data layer against a fresh TestDatabase built in each test. It covers how Value prints
 * as text and how Query builds its conditions and bound parameters, including whereFilled over a
 * Row. It covers Recordset walking, updating, deleting and appending, plus plain, nested, failing
 * and read-only transactions. It also covers opening failures of the keyed database file, the
 * Schema against the created tables and their indexes, TextLimit byte counts, DateText slicing,
 * and how DatabaseSettings resolves the path and key. addStudent writes a StudentInfo row through
 * a Recordset as the forms do. studentNumbers collects the 学号 of every row a query returns. Tests
 * that inspect the SQLite file engine itself skip when TestDatabase::onServer() is true.
 */
#include "data/DatabaseSettings.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/FilledConditions.h"
#include "data/Query.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "data/TextLimit.h"
#include "data/Transaction.h"
#include "tests/support/FailingConnection.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <sqlite3.h>
#include <QtTest>

using namespace zorv;
using namespace Qt::StringLiterals;

// Registers Value as a metatype so that valueText_data can use it as a QTest column.
Q_DECLARE_METATYPE(zorv::Value)

class TestData : public QObject {
    Q_OBJECT

private:
    // A resident row, appended through a recordset as the forms do.
    static void addStudent(Connection& db, const QString& no, const QString& name, const QString& building,
                           const QString& room, const QString& bed) {
        // The recordset is opened on a query for this number, and addNew then appends a new row
        // regardless of what that query matched.
        Recordset rs(db);
        rs.open(Query::table(u"StudentInfo"_s).where(u"学号"_s, no));
        rs.addNew();
        rs.putCollect(u"学号"_s, no);
        rs.putCollect(u"姓名"_s, name);
        rs.putCollect(u"栋号"_s, building);
        rs.putCollect(u"房间号码"_s, room);
        rs.putCollect(u"床位号码"_s, bed);
        // The fee is a double, so the column receives a floating value rather than text.
        rs.putCollect(u"住宿费用"_s, 880.0);
        rs.update();
        rs.close();
    }

    static QStringList studentNumbers(Connection& db, const Query& q) {
        Recordset rs(db);
        rs.open(q);
        QStringList out;
        // Collects 学号 as text from each row in the order the query returns them.
        for (; !rs.eof(); rs.moveNext())
            out.append(rs.collect(u"学号"_s).toText());
        return out;
    }

private Q_SLOTS:
    // Read actions refuse writes statement by statement: the statements a form keeps are
    // prepared once, however many queries and writes follow each other.
    void statementsOutliveReadActions() {
        // The test counts SQLite's own statement re-preparations, which exist only on the file
        // engine. The static_cast below depends on this skip.
        if (TestDatabase::onServer())
            QSKIP("the file engine's own statements");
        TestDatabase t;
        Connection& db = t.connection();
        sqlite3* handle = static_cast<zorv::SqliteConnection&>(db).handle();
        // Walks every statement the connection still holds with sqlite3_next_stmt and sums their
        // REPREPARE counters.
        const auto reprepared = [handle] {
            int n = 0;
            for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
                n += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
            return n;
        };
        const Query lookup = Query::table(u"StudentInfo"_s).where(u"学号"_s, u"1"_s);
        // Once: statements used before the register was made catch up with its tables here.
        {
            Transaction write(db);
            addStudent(db, u"0"_s, u"乙"_s, u"1"_s, u"101"_s, u"2"_s);
            write.commit();
        }
        // The baseline is taken after the first write, so only re-preparations during the loop are
        // counted.
        const int before = reprepared();
        for (int i = 0; i < 100; ++i) {
            {
                Transaction read(db, Transaction::Read);
                // Student "1" is inserted only after iteration 49. Iterations 0–49 therefore find
                // none, and iterations 50–99 find one.
                QCOMPARE(studentNumbers(db, lookup).size(), i < 50 ? 0 : 1);
                read.commit();
            }
            if (i == 49) { // a write between the queries, through the same kept statements
                Transaction write(db);
                addStudent(db, u"1"_s, u"甲"_s, u"1"_s, u"101"_s, u"1"_s);
                write.commit();
            }
        }
        // A difference of zero means 100 read transactions and one write in between reused every
        // kept statement without re-preparing it.
        QCOMPARE(reprepared() - before, 0);
    }

    void valueText_data() {
        // Each row pairs a Value with the text toText must give.
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << Value(880) << u"880"_s;
        QTest::newRow("negative integer") << Value(-3) << u"-3"_s;
        QTest::newRow("whole double") << Value(880.0) << u"880"_s;
        QTest::newRow("double 15.0") << Value(15.0) << u"15"_s;
        QTest::newRow("double 12.50") << Value(12.50) << u"12.5"_s;
        // 0.1 + 0.2 is not exactly 0.3 as a binary double, and printed to 15 significant digits it
        // becomes "0.3".
        QTest::newRow("15 significant digits") << Value(0.1 + 0.2) << u"0.3"_s;
        QTest::newRow("large fee") << Value(999997.0) << u"999997"_s;
        QTest::newRow("fraction") << Value(56.25) << u"56.25"_s;
        QTest::newRow("zero") << Value(0.0) << u"0"_s;
        // Negative zero prints without its sign.
        QTest::newRow("negative zero") << Value(-0.0) << u"0"_s;
        QTest::newRow("text unchanged") << Value(u" 108 A"_s) << u" 108 A"_s;
        QTest::newRow("date text unchanged") << Value(u"2004-03-05"_s) << u"2004-03-05"_s;
        // A null Value gives a null QString.
        QTest::newRow("null") << Value() << QString();
    }
    void valueText() {
        QFETCH(Value, value);
        QFETCH(QString, text);
        QCOMPARE(value.toText(), text);
    }

    void conditionBuilder_data() {
        QTest::addColumn<QStringList>("fields"); // 学号 姓名 所属学院 年度 班级 栋号 房间号码 床位号码
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        const QString base = u"select * from StudentInfo"_s;
        QTest::newRow("number and building")
            << QStringList{u"2004001"_s, {}, {}, {}, {}, u"3"_s, {}, {}} << base + u" where 学号=? AND 栋号=?"_s
            << QStringList{u"2004001"_s, u"3"_s};
        // The order of the column list, not the order in which fields were filled, decides the
        // order of the conditions.
        QTest::newRow("fixed order, not typing order")
            << QStringList{{}, {}, {}, {}, {}, u"3"_s, u"101"_s, {}} << base + u" where 栋号=? AND 房间号码=?"_s
            << QStringList{u"3"_s, u"101"_s};
        QTest::newRow("all eight")
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s}
            << base +
                   u" where 学号=? AND 姓名=? AND 所属学院=? AND 年度=? AND 班级=? AND 栋号=? AND 房间号码=? AND 床位号码=?"_s
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s};
        // A single blank counts as filled, and only an empty string is skipped.
        QTest::newRow("blank is a value")
            << QStringList{{}, u" "_s, {}, {}, {}, {}, {}, {}} << base + u" where 姓名=?"_s << QStringList{u" "_s};
        // QStringList(8) holds eight empty strings, so no where clause is added and there are no
        // parameters.
        QTest::newRow("nothing filled") << QStringList(8) << base << QStringList{};
    }
    void conditionBuilder() {
        QFETCH(QStringList, fields);
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        static const QStringList columns = {u"学号"_s, u"姓名"_s, u"所属学院"_s, u"年度"_s,
                                            u"班级"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s};
        Query q = Query::table(u"StudentInfo"_s);
        // fields.at(i) is paired with columns.at(i), and whereFilled adds "column=?" only for a
        // non-empty text.
        for (int i = 0; i < columns.size(); ++i)
            q.whereFilled(columns.at(i), fields.at(i));
        const Statement s = q.statement();
        QCOMPARE(s.sql, sql);
        QStringList bound;
        for (const Value& v : s.params)
            bound.append(v.toText());
        QCOMPARE(bound, params);
    }

    // Pieces from a row of fields: filled texts in the row's order, or in the order named;
    // numbers and empty texts make none.
    void filledConditions() {
        // 班级 holds an empty text and 可住人数 holds the integer 4, so neither may produce a condition.
        const Row fields{{u"栋号"_s, u"3"_s}, {u"班级"_s, QString()}, {u"可住人数"_s, 4}, {u"年度"_s, u"2004"_s}};
        Query inRowOrder = Query::table(u"StudentInfo"_s);
        whereFilled(inRowOrder, fields);
        // In row order only 栋号 and 年度 remain.
        QCOMPARE(inRowOrder.conditions(), QStringList({u"栋号=?"_s, u"年度=?"_s}));
        Query named = Query::table(u"StudentInfo"_s);
        // In named order, 年度 comes first. 班级 is empty and 可住人数 is a number, so both are skipped.
        // 栋号 follows, and 姓名 is absent from the row.
        whereFilled(named, fields, {u"年度", u"班级", u"可住人数", u"栋号", u"姓名"});
        QCOMPARE(named.conditions(), QStringList({u"年度=?"_s, u"栋号=?"_s}));
        QCOMPARE(named.params(), (QList<Value>{u"2004"_s, u"3"_s}));
    }

    // A name read by one statement is found again by the next one, at its new position.
    void namesFollowTheOpenStatement() {
        TestDatabase t;
        t.connection().insert(u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s, u"是否入住"_s}, {u"1"_s, u"108"_s, u"否"_s});
        Recordset rs(t.connection());
        rs.open(Query::select(u"select 栋号, 房间号码 from RoomClear"_s));
        QCOMPARE(rs.collect(u"房间号码"_s).toText(), u"108"_s);
        // In the first statement 房间号码 is the second column, at index 1.
        QCOMPARE(rs.indexOf(u"房间号码"_s), 1);
        // Reopening the same recordset on a different select must look names up again rather than
        // reuse position 1.
        rs.open(Query::select(u"select 房间号码, 是否入住 from RoomClear"_s));
        QCOMPARE(rs.collect(u"房间号码"_s).toText(), u"108"_s);
        QCOMPARE(rs.indexOf(u"房间号码"_s), 0);
        // 栋号 is not in the new select, so indexOf gives -1 and collect throws.
        QCOMPARE(rs.indexOf(u"栋号"_s), -1);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.collect(u"栋号"_s));
    }

    void conditionBuilderPieces() {
        // A required condition first, integer and fixed pieces after it, in the order added.
        const Statement s = Query::select(u"select N.栋号 from NumRoom AS N,SetRoom S"_s)
                                .where(u"N.栋号"_s, u"3"_s)
                                .whereExpr(u"S.房间号码=N.房间号码"_s)
                                .whereIf(false, u"N.可住人数"_s, 4)
                                .whereIf(true, u"N.入住人数"_s, 2)
                                .statement();
        // whereIf(false) adds nothing, and whereExpr adds its text with no parameter. The only
        // parameters are "3" and the integer 2, in the order they were added.
        QCOMPARE(
            s.sql,
            u"select N.栋号 from NumRoom AS N,SetRoom S where N.栋号=? AND S.房间号码=N.房间号码 AND N.入住人数=?"_s);
        QCOMPARE(s.params, (QList<Value>{Value(u"3"_s), Value(2)}));
        // deleteStatement reuses the same conditions after "delete from" and the table name.
        QCOMPARE(Query::table(u"WeiJi"_s).where(u"学号"_s, u"1"_s).deleteStatement().sql,
                 u"delete from WeiJi where 学号=?"_s);
    }

    // The names carry quotes, SQL keywords and trailing letters or blanks that would change a
    // query if they were pasted into its text.
    void hostileTextMatchesOnlyItself_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << u"O'Brien"_s;
        QTest::newRow("injection") << u"x' OR '1'='1"_s;
        QTest::newRow("trailing AND") << u"张三 AND"_s;
        QTest::newRow("trailing A N D letters") << u"DNA"_s;
        QTest::newRow("trailing blank") << u"张三 "_s;
        QTest::newRow("comment") << u"a'; DROP TABLE StudentInfo; --"_s;
    }
    void hostileTextMatchesOnlyItself() {
        QFETCH(QString, name);
        TestDatabase t;
        addStudent(t.connection(), u"1"_s, name, u"1"_s, u"101"_s, u"1"_s);
        // "张三" and "DN" are stored as near-misses of the tested names, so only an exact match
        // returns student "1" alone.
        addStudent(t.connection(), u"2"_s, u"张三"_s, u"1"_s, u"101"_s, u"2"_s);
        addStudent(t.connection(), u"3"_s, u"DN"_s, u"1"_s, u"101"_s, u"3"_s);
        const auto found = studentNumbers(t.connection(), Query::table(u"StudentInfo"_s).whereFilled(u"姓名"_s, name));
        QCOMPARE(found, QStringList{u"1"_s});
        // Three rows remain after the query, so the text held in name changed no data.
        QCOMPARE(t.count(u"StudentInfo"_s), 3);
    }

    void dateText() {
        // The month and day are padded to two digits, as in 2004-03-05.
        QCOMPARE(DateText::fromDate(QDate(2004, 3, 5)), u"2004-03-05"_s);
        QCOMPARE(DateText::fromDate(QDate(2005, 1, 9)), u"2005-01-09"_s);
        QCOMPARE(DateText::fromDate(QDate(2005, 12, 31)), u"2005-12-31"_s);
        const auto p = DateText::parts(u"2005-09-01"_s);
        QCOMPARE(p.year, 2005);
        QCOMPARE(p.month, 9);
        QCOMPARE(p.day, 1);
        QCOMPARE(DateText::toDate(u"2004-03-05"_s), QDate(2004, 3, 5));
        // Positions, not separators: a malformed text gives what its slices hold.
        const auto bad = DateText::parts(u"05-1-9"_s);
        QCOMPARE(bad.year, 5);
        QCOMPARE(bad.month, 9);
        QCOMPARE(bad.day, 0);
        // Text that is not a date gives an invalid QDate rather than an error.
        QVERIFY(!DateText::toDate(u"garbage"_s).isValid());
    }

    void byteLength_data() {
        // Per the rows, ASCII counts 1 byte and the Chinese and fullwidth characters count 2. A
        // character outside GBK counts 4, and so does one outside the 16-bit range, which is a
        // surrogate pair in QString.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("20 ascii") << QString(20, u'a') << 20;
        QTest::newRow("10 chinese") << u"山川湖海日月星辰风云"_s << 20;
        QTest::newRow("mixed") << u"1栋1026"_s << 7;
        QTest::newRow("fullwidth colon") << u"：："_s << 4;
        QTest::newRow("outside GBK") << QString(QChar(0x0E01)) << 4;
        QTest::newRow("4-byte character") << QString::fromUcs4(U"\U00020000") << 4;
        QTest::newRow("4-byte and ascii") << (QString::fromUcs4(U"\U00020000") + u"ab"_s) << 6;
    }
    void byteLength() {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(TextLimit::byteLength(text), bytes);
        // fits is true exactly when the byte length is at most the limit. "10 chinese" is exactly
        // 20 bytes and still fits.
        QCOMPARE(TextLimit::fits(text, 20), bytes <= 20);
    }

    void schemaHasEveryTableAndColumn() {
        if (TestDatabase::onServer())
            QSKIP("the file engine's own (test_server checks the server's tables)");
        TestDatabase t;
        QCOMPARE(Schema::tables().size(), 12);
        for (const Schema::Table& table : Schema::tables()) {
            Recordset rs(t.connection());
            rs.open(Query::select(u"PRAGMA table_info(%1)"_s.arg(table.name)));
            QStringList got;
            for (; !rs.eof(); rs.moveNext())
                got.append(rs.collect(u"name"_s).toText() + u' ' + rs.collect(u"type"_s).toText());
            QStringList want;
            for (const auto& c : table.columns)
                want.append(c.name + u' ' + c.type);
            QCOMPARE(got, want);
        }
        const QStringList names = t.column(u"select name from sqlite_master where type='table' order by name"_s);
        // The twelve register tables, the user accounts, the count of logins with unknown names
        // the rent settlements and the audit trail.
        QCOMPARE(names, (QStringList{u"Accounts"_s, u"AuditLog"_s, u"ExcessList"_s, u"ExchangeRoom"_s, u"FeeList"_s,
                                     u"FeeStd"_s, u"NumRoom"_s, u"RentList"_s, u"RepairPri"_s, u"RepairPub"_s,
                                     u"RoomClear"_s, u"SetRoom"_s, u"StudentInfo"_s, u"StudentQian"_s,
                                     u"UnknownNameFailures"_s, u"WeiJi"_s}));
        // Lookups by the identifying columns use an index instead of walking the table.
        for (const QString& lookup : {u"StudentInfo where 学号='1'"_s, u"StudentInfo where 栋号='1' AND 房间号码='2'"_s,
                                      u"NumRoom where 栋号='1' AND 房间号码='2'"_s, u"WeiJi where 学号='1'"_s,
                                      u"FeeList where 栋号='1' AND 房间号码='2'"_s, u"RentList where 学号='1'"_s,
                                      u"RentList where 学年='2025-2026'"_s}) {
            Recordset rs(t.connection());
            // The first plan row's detail must name an index for each lookup.
            rs.open(Query::select(u"explain query plan select * from "_s + lookup));
            QVERIFY2(rs.collect(u"detail"_s).toText().contains(u"INDEX"_s), qPrintable(lookup));
        }
    }

    void openingFailures() {
        if (TestDatabase::onServer())
            QSKIP("the file engine's own (test_server checks the server's tables)");
        TestDatabase t;
        const QString path = t.path();
        // Wrong key: the engine's own text.
        try {
            // A wrong key must fail with the engine's own message rather than return a connection.
            SqliteConnection::open(path, u"wrong"_s);
            QFAIL("a wrong key was accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), u"file is not a database"_s);
        }
        // Missing file: an error, and no file is created.
        const QString missing = path + u".missing"_s;
        try {
            SqliteConnection::open(missing, TestDatabase::key());
            QFAIL("a missing file was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), u"unable to open database file"_s);
        }
        // A failed open must not leave a new empty file behind.
        QVERIFY(!QFile::exists(missing));
        // Creating over an existing file is refused and leaves it untouched.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY_THROWS_EXCEPTION(DbError, SqliteConnection::create(path, u"other"_s));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // The right key opens it, and the file is not plain SQLite.
        QVERIFY(SqliteConnection::open(path, TestDatabase::key()) != nullptr);
        // A plain SQLite file begins with the "SQLite format 3" header, and this file must not.
        QVERIFY(!before.startsWith("SQLite format 3"));
    }

    void recordsetWalkUpdateDeleteAppend() {
        TestDatabase t;
        Connection& db = t.connection();
        for (int i = 1; i <= 3; ++i)
            addStudent(db, QString::number(i), u"学生%1"_s.arg(i), u"1"_s, u"101"_s, QString::number(i));

        Recordset rs(db);
        // No student has the number "none". The result is open but empty, with bof and eof both
        // true and no current row to collect from.
        rs.open(Query::table(u"StudentInfo"_s).where(u"学号"_s, u"none"_s));
        QVERIFY(rs.isOpen());
        QVERIFY(rs.isEmpty());
        QVERIFY(rs.bof() && rs.eof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.collect(u"学号"_s));
        rs.close();
        QVERIFY(!rs.isOpen());

        // Walk: every row once, columns by name, extra columns ignored.
        rs.open(Query::table(u"StudentInfo"_s).where(u"栋号"_s, u"1"_s));
        QVERIFY(!rs.bof() && !rs.eof());
        rs.moveFirst();
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names.append(rs.collect(u"姓名"_s).toText());
        QCOMPARE(names, (QStringList{u"学生1"_s, u"学生2"_s, u"学生3"_s}));
        // Moving past the end throws rather than staying at eof.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.moveNext());
        rs.moveFirst(); // runs again from the first row
        QCOMPARE(rs.collect(u"学号"_s).toText(), u"1"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.collect(u"没有这一列"_s));

        // Update the current row: only that row changes.
        rs.moveNext();
        rs.putCollect(u"床位号码"_s, u"9"_s);
        QCOMPARE(rs.collect(u"床位号码"_s).toText(), u"9"_s);
        rs.update();
        rs.close();
        QCOMPARE(t.column(u"select 床位号码 from StudentInfo order by 学号"_s), (QStringList{u"1"_s, u"9"_s, u"3"_s}));

        // Delete the current (first) row only.
        rs.open(Query::table(u"StudentInfo"_s).where(u"床位号码"_s, u"9"_s));
        // After deleteCurrent there is no current row, so collect throws until the cursor moves.
        rs.deleteCurrent();
        QVERIFY_THROWS_EXCEPTION(DbError, rs.collect(u"学号"_s));
        rs.close();
        QCOMPARE(t.column(u"select 学号 from StudentInfo order by 学号"_s), (QStringList{u"1"_s, u"3"_s}));

        // Delete every row while walking.
        rs.open(Query::table(u"StudentInfo"_s));
        // moveNext after deleteCurrent goes on to the next remaining row, so both rows left are
        // removed.
        for (; !rs.eof(); rs.moveNext())
            rs.deleteCurrent();
        rs.close();
        QCOMPARE(t.count(u"StudentInfo"_s), 0);

        // Append on an empty result; typed values come back typed.
        rs.open(Query::table(u"NumRoom"_s).where(u"栋号"_s, u"1"_s));
        rs.addNew();
        rs.putCollect(u"栋号"_s, u"1"_s);
        rs.putCollect(u"房间号码"_s, u"108"_s);
        rs.putCollect(u"可住人数"_s, 8);
        rs.putCollect(u"入住人数"_s, 0);
        rs.putCollect(u"住宿费用"_s, 880.0);
        rs.update();
        QCOMPARE(rs.collect(u"房间号码"_s).toText(), u"108"_s);
        rs.close();
        rs.open(Query::table(u"NumRoom"_s));
        // Stored values keep their types: 8 stays an integer, 880.0 stays a double that prints
        // "880", and a column never set is null.
        QVERIFY(rs.collect(u"可住人数"_s).isInteger());
        QCOMPARE(rs.collect(u"可住人数"_s).toInteger(), 8);
        QVERIFY(rs.collect(u"住宿费用"_s).isDouble());
        QCOMPARE(rs.collect(u"住宿费用"_s).toText(), u"880"_s);
        QVERIFY(rs.collect(u"入住性别"_s).isNull());
        // A read-modify-write on the current row turns 0 into 1.
        rs.putCollect(u"入住人数"_s, rs.collect(u"入住人数"_s).toInteger() + 1);
        rs.update();
        rs.close();
        QCOMPARE(t.column(u"select 入住人数 from NumRoom"_s), QStringList{u"1"_s});

        // A read-only result refuses writes.
        rs.open(Query::select(u"select count(*) AS 总数 from NumRoom"_s));
        QCOMPARE(rs.collect(u"总数"_s).toInteger(), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.putCollect(u"总数"_s, 2));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.addNew());
    }

    void failedWriteKeepsWhatWasWritten() {
        // A write that fails stores nothing and the row still holds the values written to it.
        TestDatabase t;
        // FailingConnection wraps the real connection. The failWrite(1) and failWrite(0) calls
        // bracket the one update that must fail.
        FailingConnection db(t.connection());
        Recordset rs(db);
        rs.open(Query::table(u"NumRoom"_s));
        for (int round = 0; round < 2; ++round) { // the second time through the remembered column names
            rs.addNew();
            rs.putCollect(u"栋号"_s, u"1"_s);
            rs.putCollect(u"房间号码"_s, QString::number(101 + round));
            if (round == 1) {
                db.failWrite(1);
                QVERIFY_THROWS_EXCEPTION(DbError, rs.update());
                // The failed update keeps the buffered value "102", so the retry below can store
                // it without setting it again.
                QCOMPARE(rs.collect(u"房间号码"_s).toText(), u"102"_s);
                db.failWrite(0);
            }
            // In round 1 this is the retry after the failure. Each room number ends up stored
            // exactly once.
            rs.update();
            QCOMPARE(rs.collect(u"房间号码"_s).toText(), QString::number(101 + round));
        }
        rs.close();
        QCOMPARE(t.column(u"select 房间号码 from NumRoom order by 房间号码"_s), (QStringList{u"101"_s, u"102"_s}));
    }

    void transactionRollsBackOnFailureInTheMiddle() {
        TestDatabase t;
        Connection& db = t.connection();
        addStudent(db, u"1"_s, u"甲"_s, u"1"_s, u"101"_s, u"1"_s);
        try {
            // When the exception leaves this scope, tx has not been committed. Student 2 and the
            // NumRoom row both disappear, as the checks below show.
            Transaction tx(db);
            addStudent(db, u"2"_s, u"乙"_s, u"1"_s, u"101"_s, u"2"_s);
            Recordset rs(db);
            rs.open(Query::table(u"NumRoom"_s));
            rs.addNew();
            rs.putCollect(u"栋号"_s, u"1"_s);
            rs.update();
            // The same student number again breaks the unique index.
            addStudent(db, u"1"_s, u"丙"_s, u"2"_s, u"201"_s, u"1"_s);
            tx.commit();
            QFAIL("a duplicate student number was stored");
        } catch (const DbError& e) {
            // The error text must name the UNIQUE constraint that stopped the duplicate number.
            QVERIFY2(e.message().contains(u"UNIQUE"_s, Qt::CaseInsensitive), qPrintable(e.message()));
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(t.column(u"select 学号 from StudentInfo"_s), QStringList{u"1"_s});
        QCOMPARE(t.count(u"NumRoom"_s), 0);

        // Committed work stays; an inner transaction joins the outer one.
        {
            Transaction outer(db);
            {
                Transaction inner(db);
                addStudent(db, u"2"_s, u"乙"_s, u"1"_s, u"101"_s, u"2"_s);
                // Committing the inner transaction only joins the outer one, so the connection is
                // still in a transaction.
                inner.commit();
            }
            QVERIFY(db.inTransaction());
            // Rolling back the outer transaction also discards the inner one's student 2, so the
            // count stays 1.
            outer.rollback();
        }
        QCOMPARE(t.count(u"StudentInfo"_s), 1);
        {
            Transaction tx(db);
            addStudent(db, u"2"_s, u"乙"_s, u"1"_s, u"101"_s, u"2"_s);
            tx.commit();
        }
        QCOMPARE(t.count(u"StudentInfo"_s), 2);
    }

    // A query neither waits for a desk that holds a write open nor sees what it has not
    // committed; its view stays the same until it ends, and it cannot write.
    void readTransactionBesideAnOpenWrite() {
        TestDatabase t;
        Connection& db = t.connection();
        addStudent(db, u"1"_s, u"甲"_s, u"1"_s, u"101"_s, u"1"_s);
        // A second connection to the same database holds an exclusive write open with student 2
        // not yet committed.
        const auto other = t.connectAgain();
        other->setExclusive(true);
        other->begin();
        addStudent(*other, u"2"_s, u"乙"_s, u"1"_s, u"101"_s, u"2"_s);

        // A write would wait for the other desk: given up at once here, to see that it would.
        if (TestDatabase::onServer())
            db.execute({u"SET lock_timeout = '100ms'"_s, {}});
        else
            static_cast<zorv::SqliteConnection&>(db).setBusyTimeout(0);
        try {
            Transaction write(db);
            QFAIL("a write transaction began beside another desk's open write");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Busy);
        }
        QVERIFY(!db.inTransaction());

        {
            Transaction read(db, Transaction::Read);
            // The read sees only student 1, and it still sees only student 1 after the other
            // connection commits, until the read ends.
            QCOMPARE(t.column(u"select 学号 from StudentInfo"_s), QStringList{u"1"_s});
            other->commit();
            QCOMPARE(t.column(u"select 学号 from StudentInfo"_s), QStringList{u"1"_s});
            {
                Transaction joined(db); // joins the read, as any nested transaction does
                try {
                    addStudent(db, u"3"_s, u"丙"_s, u"1"_s, u"102"_s, u"1"_s);
                    QFAIL("a read transaction wrote");
                } catch (const DbError& e) {
                    QCOMPARE(e.kind(), DbError::Kind::ReadOnly);
                }
            }
            // Leaving joined without committing does not end the outer read.
            QVERIFY(db.inTransaction());
            read.commit();
        }
        QVERIFY(!db.inTransaction());
        // Once the read has ended, the other connection's committed student 2 is visible.
        QCOMPARE(t.column(u"select 学号 from StudentInfo order by 学号"_s), (QStringList{u"1"_s, u"2"_s}));

        // Writes go on afterwards.
        {
            Transaction write(db);
            addStudent(db, u"3"_s, u"丙"_s, u"1"_s, u"102"_s, u"1"_s);
            write.commit();
        }
        QCOMPARE(t.count(u"StudentInfo"_s), 3);
    }

    void settings_data() {
        // Each row gives the command line, the ZORV_DB value (empty means not set) and the path
        // expected. With neither set the default is used, and --db wins over the environment.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("envDb");
        QTest::addColumn<QString>("path");
        QTest::newRow("default") << QStringList{u"zorv"_s} << QString() << u"JsbDb.db"_s;
        QTest::newRow("environment") << QStringList{u"zorv"_s} << u"/tmp/a.db"_s << u"/tmp/a.db"_s;
        QTest::newRow("option wins") << QStringList{u"zorv"_s, u"--db"_s, u"b.db"_s} << u"/tmp/a.db"_s << u"b.db"_s;
    }
    void settings() {
        QFETCH(QStringList, args);
        QFETCH(QString, envDb);
        QFETCH(QString, path);
        QTemporaryDir dir;
        // The config file in the temporary directory supplies the key under [database].
        const QString conf = dir.filePath(u"zorv.conf"_s);
        {
            QFile f(conf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(u"[database]\nkey=山川湖海日月星辰风云\n"_s.toUtf8());
        }
        // An empty environment is passed in, so variables from the real environment cannot affect
        // the result.
        QProcessEnvironment env;
        if (!envDb.isEmpty())
            env.insert(u"ZORV_DB"_s, envDb);
        const auto s = DatabaseSettings::resolve(args, env, dir.path());
        QVERIFY2(s.ok(), qPrintable(s.error));
        QCOMPARE(s.path, path);
        QCOMPARE(s.key, u"山川湖海日月星辰风云"_s);
    }

    void settingsWithoutKey() {
        QTemporaryDir dir;
        // A build tree whose zorv.conf is gone (an installed program would make its own).
        QFile cache(dir.filePath(u"CMakeCache.txt"_s));
        QVERIFY(cache.open(QIODevice::WriteOnly));
        QProcessEnvironment env;
        auto s = DatabaseSettings::resolve({u"zorv"_s}, env, dir.path());
        QVERIFY(!s.ok());
        QVERIFY(s.key.isEmpty());
        // --db with no value after it also fails.
        s = DatabaseSettings::resolve({u"zorv"_s, u"--db"_s}, env, dir.path());
        QVERIFY(!s.ok());
    }
};

// The data tests need no widgets, so the suite runs with a non-GUI application.
QTEST_GUILESS_MAIN(TestData)
#include "test_data.moc"

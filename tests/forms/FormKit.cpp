/*
 * Implements the form-suite toolkit: control and list access by id, PDF printing through a
 * swapped-in printer, data-driven query cases, and the two tests every FormSuite inherits.
 * failureLeavesTablesAsBefore arms the FailingConnection to fail the n-th write of one case, then
 * compares a snapshot of all tables taken before and after. auditRecordsEveryWrite runs the same
 * cases to success and matches the new audit-trail rows against the change in register rows. Both
 * tests use the rows of failureLeavesTablesAsBefore_data, which name each case by its index, so
 * failureCases() must return the same list in the same order on every call.
 */
#include "tests/forms/FormKit.h"

#include "data/AuditLog.h"
#include "data/Recordset.h"
#include "data/Session.h"
#include "tests/support/RegisterRows.h"
#include "ui/ListActions.h"
#include "ui/ResultList.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace formtest {

namespace {

template <class T> T* control(QWidget& form, QStringView id) {
    T* widget = form.findChild<T*>(id.toString());
    if (!widget)
        qFatal("no control %s in %s", qUtf8Printable(id.toString()), qUtf8Printable(form.objectName()));
    return widget;
}

} // namespace

void setText(QWidget& form, QStringView id, const QString& text) {
    if (auto* box = form.findChild<QComboBox*>(id.toString()))
        box->setEditText(text);
    else
        control<QLineEdit>(form, id)->setText(text);
}

void setTexts(QWidget& form, std::initializer_list<std::pair<const char16_t*, QString>> texts) {
    for (const auto& [id, value] : texts)
        setText(form, id, value);
}

void setTexts(QWidget& form, const Texts& texts) {
    for (const auto& [id, value] : texts)
        setText(form, id, value);
}

QString text(QWidget& form, QStringView id) {
    if (auto* box = form.findChild<QComboBox*>(id.toString()))
        return box->currentText();
    return control<QLineEdit>(form, id)->text();
}

void setDate(QWidget& form, QStringView id, const QDate& date) {
    control<QDateEdit>(form, id)->setDate(date);
}

void click(QWidget& form, QStringView id) {
    QTest::mouseClick(control<QPushButton>(form, id), Qt::LeftButton);
}

bool isEnabled(QWidget& form, QStringView id) {
    return control<QPushButton>(form, id)->isEnabled();
}

void press(QWidget& form, QStringView editId, int key) {
    QLineEdit* edit = control<QLineEdit>(form, editId);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key(key));
}

// Only widgets whose object name parses as an integer, and which are visible relative to the form,
// take part. Their rectangles are mapped into form coordinates so nested controls are compared in
// one space.
QStringList overlappingControls(QWidget& form) {
    QList<std::pair<QString, QRect>> controls;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        bool numeric = false;
        widget->objectName().toInt(&numeric);
        if (numeric && widget->isVisibleTo(&form))
            controls.append({widget->objectName(), QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size())});
    }
    QStringList overlaps;
    // Each unordered pair is checked once (j > i): three controls give three checks.
    // QRect::intersects needs a shared area, so controls whose edges only touch are not reported.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls.at(i).second.intersects(controls.at(j).second))
                overlaps.append(controls.at(i).first + u'/' + controls.at(j).first);
    return overlaps;
}

int rowCount(QWidget& form, QStringView listId) {
    return control<zorv::ResultList>(form, listId)->rowCount();
}

QStringList listRow(QWidget& form, QStringView listId, int row) {
    const auto* list = control<zorv::ResultList>(form, listId);
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column)
        cells.append(list->itemText(row, column));
    return cells;
}

// The direct printer is installed only for this one click and cleared afterwards, so later print
// clicks in the same test do not write to this file.
void printToPdf(QWidget& form, QStringView button, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    zorv::listactions::setDirectPrinter(&printer);
    click(form, button);
    zorv::listactions::setDirectPrinter(nullptr);
}

// Waits up to 30000 ms, then reads whatever the tool wrote to standard output. NFKC normalization
// maps compatibility characters, such as radicals, back to their ordinary forms.
QString pdfTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// rowCount is read again on each pass; every cell is looked up by column name through listCell.
QStringList listedPairs(QWidget& form, QStringView listId, const QString& first, const QString& second) {
    QStringList listed;
    for (int row = 0; row < rowCount(form, listId); ++row)
        listed.append(listCell(form, listId, row, first) + u' ' + listCell(form, listId, row, second));
    return listed;
}

QStringList headers(QWidget& form, QStringView listId) {
    const auto* list = control<zorv::ResultList>(form, listId);
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts.append(list->model()->headerData(column, Qt::Horizontal).toString());
    return texts;
}

QList<int> widths(QWidget& form, QStringView listId) {
    const auto* list = control<zorv::ResultList>(form, listId);
    QList<int> result;
    for (int column = 0; column < list->columnCount(); ++column)
        result.append(list->columnWidth(column));
    return result;
}

// Cells are looked up by the list's column name rather than by position; an unknown name aborts
// the run.
QString listCell(QWidget& form, QStringView listId, int row, const QString& column) {
    const auto* list = control<zorv::ResultList>(form, listId);
    const zorv::Row cells = list->row(row);
    if (!cells.has(column))
        qFatal("no column %s in list %s", qUtf8Printable(column), qUtf8Printable(listId.toString()));
    return cells.text(column);
}

QString injectedFailureText() {
    return u"数据库操作失败!\r\n错误信息:"_s + FailingConnection::message();
}

// The form is destroyed first, so the new connection sees only what the form left in the database.
std::unique_ptr<zorv::Connection> FormSuiteBase::closeAndReconnect() {
    m_fixture->closeForm();
    return database().connectAgain();
}

// A change makes two writes, so it appears twice, failing the first and then the second write; a
// delete fails its only write.
QList<FailureCase> editorFailureCases(const std::function<void()>& change, const std::function<void()>& remove) {
    return {{"change: old record", 1, change}, {"change: new record", 2, change}, {"delete", 1, remove}};
}

void addQueryCaseColumns() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
}

// The QFETCH names must match the columns added by addQueryCaseColumns in the suite's _data
// function. An empty expected message means that no box may appear.
void checkQueryCase(QWidget& form, QStringView button, QStringView listId, const QString& first,
                    const QString& second) {
    QFETCH(Texts, texts);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);

    setTexts(form, texts);
    MessageBoxAnswerer answerer;
    click(form, button);
    QCOMPARE(answerer.texts(), boxes(message));
    QCOMPARE(listedPairs(form, listId, first, second), rows);
}

// The answerer must be empty before the click, because exactly one text is expected and the first
// record's icon must be Warning.
void checkWarnedUnchanged(QWidget& form, zorv::Connection& db, MessageBoxAnswerer& answerer, QStringView button,
                          const QString& message) {
    const QStringList before = snapshot(db);
    click(form, button);
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    QCOMPARE(snapshot(db), before);
}

// QSKIP in the data function skips the whole test. Each row carries only an index into
// failureCases().
void FormSuite::failureLeavesTablesAsBefore_data() {
    QTest::addColumn<int>("index");
    const QList<FailureCase> cases = failureCases();
    if (cases.isEmpty())
        QSKIP("the form writes nothing");
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

// The check on writes() rules out a pass in which the armed write was never reached. failWrite(0)
// disarms the connection before the comparisons.
void FormSuite::failureLeavesTablesAsBefore() {
    QFETCH(int, index);
    const FailureCase failure = failureCases().at(index);
    FailingConnection& conn = connection();
    const QStringList before = snapshot(conn);
    MessageBoxAnswerer answerer;
    conn.failWrite(failure.write);
    failure.act();
    QVERIFY2(conn.writes() >= failure.write, "the action made fewer writes than the case names");
    conn.failWrite(0);

    QVERIFY(!answerer.texts().isEmpty());
    QCOMPARE(answerer.texts().last(), injectedFailureText());
    QCOMPARE(snapshot(conn), before);
}

namespace {

// The register's rows but the trail's, as snapshot() gives them; a password's hash, which
// the trail never holds, shows empty.
QStringList registerRows(zorv::Connection& db) {
    // Audit rows are dropped because the trail grows with every write. The hash cell is blanked by
    // its position in the accounts table, in a row of the form "Table: a|b|c".
    QStringList rows = snapshot(db);
    rows.removeIf([](const QString& row) { return row.startsWith(zorv::AuditLog::Table + u": "_s); });
    const QString accounts = zorv::Accounts::Table + u": "_s;
    const auto hashAt = zorv::Recordset(db, zorv::Query::table(zorv::Accounts::Table)).indexOf(zorv::Accounts::HashColumn);
    for (QString& row : rows) {
        if (!row.startsWith(accounts))
            continue;
        QStringList cells = row.sliced(accounts.size()).split(u'|');
        cells[hashAt] = QString();
        row = accounts + cells.join(u'|');
    }
    return rows;
}

// A row of the trail's JSON as snapshot() shows the table's row.
QString rowText(zorv::Connection& db, const QString& table, const QString& json) {
    // Columns follow the live table's order, so the text can be compared with snapshot() rows.
    // Numbers are formatted through zorv::Value, and a key missing from the JSON gives empty text.
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    QStringList cells;
    const zorv::Recordset rows(db, zorv::Query::table(table));
    for (const QString& column : rows.columns()) {
        const QJsonValue value = object.value(column);
        cells.append(value.isDouble() ? zorv::Value(value.toDouble()).toText() : value.toString());
    }
    return table + u": "_s + cells.join(u'|');
}

// Those in `a` but not in `b`, each as often as it is more in `a`.
QStringList without(QStringList a, const QStringList& b) {
    // A multiset difference: a = [x, x, y] and b = [x] give [x, y]. The result is sorted, so
    // comparisons do not depend on order.
    for (const QString& row : b)
        a.removeOne(row);
    a.sort();
    return a;
}

} // namespace

// trailBefore is the highest sequence before the action, so only the trail rows written by the
// action are read. Before sides count as removed and after sides as added, so an update gives one
// of each.
void FormSuite::auditRecordsEveryWrite() {
    QFETCH(int, index);
    if (casesCheckTheFailure())
        QSKIP("the failure cases check what a failure leaves on the form");
    const FailureCase done = failureCases().at(index);
    FailingConnection& conn = connection();
    const QStringList before = registerRows(conn);
    using A = zorv::AuditLog;
    const qint64 trailBefore =
        zorv::Recordset(conn, zorv::Query::select(u"select max(%1) from %2"_s.arg(A::Sequence, A::Table)))
            .value(0)
            .toInteger();
    MessageBoxAnswerer answerer;
    done.act();
    const QStringList after = registerRows(conn);

    QStringList removed;
    QStringList added;
    zorv::Recordset trail(conn, zorv::Query::select(u"select %1, %2, %3, %4, %5, %6 from %7"_s.arg(
                                                        A::TableName, A::Before, A::After, A::User, A::Source,
                                                        A::Action, A::Table))
                                    .whereExpr(u"%1 > ?"_s.arg(A::Sequence), {trailBefore}));
    int recorded = 0;
    // A skipped row still counts toward recorded, because continue runs the loop's ++recorded.
    for (; !trail.eof(); trail.moveNext(), ++recorded) {
        const QString table = trail.value(0).toText();
        // A change of a password's hash alone shows the same values on both sides.
        if (trail.value(1).toText() == trail.value(2).toText())
            continue;
        if (!trail.value(1).toText().isEmpty())
            removed.append(rowText(conn, table, trail.value(1).toText()));
        if (!trail.value(2).toText().isEmpty())
            added.append(rowText(conn, table, trail.value(2).toText()));
        const auto& user = zorv::Session::user();
        QCOMPARE(trail.value(3).toText(), user ? user->name : A::Nobody);
        QVERIFY(!trail.value(4).toText().isEmpty());
        QVERIFY(!trail.value(5).toText().isEmpty());
    }
    QVERIFY2(recorded > 0, "the action left no row in the trail");
    removed.sort();
    added.sort();
    // Rows only in before must equal the removed sides, and rows only in after must equal the
    // added sides.
    QCOMPARE(removed, without(before, after));
    QCOMPARE(added, without(after, before));
}

} // namespace formtest

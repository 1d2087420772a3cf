#include "tests/forms/FormKit.h"

#include "ui/ListActions.h"
#include "ui/ResultList.h"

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

QStringList overlappingControls(QWidget& form) {
    QList<std::pair<QString, QRect>> controls;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        bool numeric = false;
        widget->objectName().toInt(&numeric);
        if (numeric && widget->isVisibleTo(&form))
            controls.append({widget->objectName(), QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size())});
    }
    QStringList overlaps;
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

void printToPdf(QWidget& form, QStringView button, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    zorv::listactions::setDirectPrinter(&printer);
    click(form, button);
    zorv::listactions::setDirectPrinter(nullptr);
}

QString pdfTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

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

std::unique_ptr<zorv::Connection> FormSuiteBase::closeAndReconnect() {
    m_fixture->closeForm();
    return database().connectAgain();
}

QList<FailureCase> editorFailureCases(const std::function<void()>& change, const std::function<void()>& remove) {
    return {{"change: old record", 1, change}, {"change: new record", 2, change}, {"delete", 1, remove}};
}

void addQueryCaseColumns() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
}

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

void checkWarnedUnchanged(QWidget& form, zorv::Connection& db, MessageBoxAnswerer& answerer, QStringView button,
                          const QString& message) {
    const QStringList before = snapshot(db);
    click(form, button);
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.records().first().icon, QMessageBox::Warning);
    QCOMPARE(snapshot(db), before);
}

void FormSuite::failureLeavesTablesAsBefore_data() {
    QTest::addColumn<int>("index");
    const QList<FailureCase> cases = failureCases();
    if (cases.isEmpty())
        QSKIP("the form writes nothing");
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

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

} // namespace formtest

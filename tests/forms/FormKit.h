#pragma once

#include "data/Row.h"
#include "shell/FormRegistry.h"
#include "tests/support/FailingConnection.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/RegisterRows.h"
#include "tests/support/TestDatabase.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

class QWidget;

// What every form suite needs: a form on a fresh database behind failure injection,
// the controls driven by their ids, and the database read by table, key and column.
namespace formtest {

// The scripted message boxes and the register's rows.
using namespace zorv::test;

// ---- driving the controls --------------------------------------------------------

// A control id named in a form's header, as text.
inline QString id(const char16_t* controlId) {
    return QString::fromUtf16(controlId);
}

// Sets the text of an edit or of an editable drop-down box, as typed.
void setText(QWidget& form, QStringView id, const QString& text);
void setTexts(QWidget& form, std::initializer_list<std::pair<const char16_t*, QString>> texts);
// Control ids with texts, as the case tables of the suites give them.
using Texts = QList<std::pair<QString, QString>>;
void setTexts(QWidget& form, const Texts& texts);
QString text(QWidget& form, QStringView id);
void setDate(QWidget& form, QStringView id, const QDate& date);
// Clicks a button with the mouse; a disabled button ignores it.
void click(QWidget& form, QStringView id);
bool isEnabled(QWidget& form, QStringView id);
// Presses a key in the focused edit of the form.
void press(QWidget& form, QStringView editId, int key);

// Pairs of visible controls (named by their ids) whose areas overlap, as "1019/1039".
QStringList overlappingControls(QWidget& form);

int rowCount(QWidget& form, QStringView listId);
QStringList listRow(QWidget& form, QStringView listId, int row);
// The cell of a list row under the list's column name.
QString listCell(QWidget& form, QStringView listId, int row, const QString& column);
// Two cells of every row, in list order, as "first second".
QStringList listedPairs(QWidget& form, QStringView listId, const QString& first, const QString& second);
// The header texts of a list and the width of each column.
QStringList headers(QWidget& form, QStringView listId);
QList<int> widths(QWidget& form, QStringView listId);
// ---- printing ---------------------------------------------------------------------

// Clicks the print button with a PDF file at `path` as the printer, straight, no preview.
void printToPdf(QWidget& form, QStringView button, const QString& path);
// What a poppler tool (pdftotext, pdfinfo) prints for the arguments, in compatibility
// forms: shared glyphs read back as radicals (人 as ⼈) map back.
QString pdfTool(const QString& tool, const QStringList& arguments);

// The boxes a case expects: its message, or none when the message is empty.
inline QStringList boxes(const QString& message) {
    return message.isEmpty() ? QStringList() : QStringList{message};
}

// What the action boundary shows when a write fails through FailingConnection.
QString injectedFailureText();

// ---- the fixture ------------------------------------------------------------------

// A fresh database and the connection that can fail its n-th write.
class FixtureBase {
public:
    FixtureBase() : conn(db.connection()) {}
    virtual ~FixtureBase() = default;
    // Destroys the form, as when the program ends.
    virtual void closeForm() {}

    TestDatabase db;
    FailingConnection conn;
};

// The same with the form on it, shown. The seed function fills the database before the
// form is made.
template <class F> class Fixture : public FixtureBase {
public:
    explicit Fixture(const std::function<void(zorv::Connection&)>& seed = {}) {
        if (seed)
            seed(conn);
        form = std::make_unique<F>(conn);
        zorv::identify(*form);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("form not shown");
    }
    ~Fixture() override { form.reset(); }
    void closeForm() override { form.reset(); }

    std::unique_ptr<F> form;
};

// One write of one action that may fail: how to reach the action, and which write fails.
struct FailureCase {
    const char* name;
    int write;                 // 1 = the action's first write
    std::function<void()> act; // runs the action, e.g. fills fields and clicks
};

// The failure cases of a record-editing form: a change writes the new record and then
// deletes the old one, a delete writes once.
QList<FailureCase> editorFailureCases(const std::function<void()>& change, const std::function<void()>& remove);

// The delete of a record-editing form: one field typed, the query clicked, the first row
// deleted; a failed delete keeps the row listed. Id names the form's Query, Delete and List.
// The suite's form pointer is read when the case runs (failure cases are listed before).
template <class Id, class F>
std::function<void()> findAndDelete(F* const& form, const char16_t* field, const QString& text) {
    return [&form, field, text] {
        setText(*form, field, text);
        click(*form, Id::Query);
        click(*form, Id::Delete);
        QCOMPARE(rowCount(*form, Id::List), 1);
    };
}

// ---- case tables ----------------------------------------------------------------
// The columns of a query case: the texts typed, the rows listed (two cells each, as
// listedPairs() gives them) and the message of the one box shown, none when empty.
void addQueryCaseColumns();
// Types the current case's texts, clicks the button, and compares the boxes and the rows.
void checkQueryCase(QWidget& form, QStringView button, QStringView listId, const QString& first, const QString& second);
// Clicks the button and checks that it shows the one message in a warning box and stores
// nothing (the answerer cleared before).
void checkWarnedUnchanged(QWidget& form, zorv::Connection& db, MessageBoxAnswerer& answerer, QStringView button,
                          const QString& message);

// A suite whose every test gets a fresh database and the form on it.
class FormSuiteBase : public QObject {
    Q_OBJECT
protected:
    // Makes the fixture of the next test (call it from init()); cleanup() ends it.
    template <class F> F& open(const std::function<void(zorv::Connection&)>& seed = {}) {
        auto fixture = std::make_unique<Fixture<F>>(seed);
        F& form = *fixture->form;
        m_fixture = std::move(fixture);
        return form;
    }
    FailingConnection& connection() { return m_fixture->conn; }
    TestDatabase& database() { return m_fixture->db; }
    // Destroys the form, as when the program ends, and connects to its database again:
    // what a new session finds. The form from open() is gone afterwards.
    std::unique_ptr<zorv::Connection> closeAndReconnect();

private Q_SLOTS:
    void cleanup() { m_fixture.reset(); }

private:
    std::unique_ptr<FixtureBase> m_fixture;
};

// The failure-injection test every form suite inherits: each write of each action fails
// in turn; the database failure message shows and every table is as before.
class FormSuite : public FormSuiteBase {
    Q_OBJECT
protected:
    virtual QList<FailureCase> failureCases() = 0;
    // True when the cases' actions check what a failure leaves on the form, so that they
    // cannot also run to success.
    virtual bool casesCheckTheFailure() const { return false; }

private Q_SLOTS:
    void failureLeavesTablesAsBefore_data();
    void failureLeavesTablesAsBefore();
    // The same actions, done: the audit trail holds one row per row they added, changed or
    // removed, with the values before and after, and no other.
    void auditRecordsEveryWrite_data() { failureLeavesTablesAsBefore_data(); }
    void auditRecordsEveryWrite();
};

} // namespace formtest

/*
 * Checks the shell forms (user and password), the rent form and the login dialog, partly inside
 * the main frame and partly as standalone forms backed by a TestDatabase. Standalone forms are
 * built by makeForm, which runs identify so that object names match class names. The layout tests
 * read child widgets in findChildren order, using control ids as object names, and compare them
 * with expected lists. Frame-based tests trigger forms through numbered QActions and check what
 * the forms keep after they hide.
 */
#include "FrameFixture.h"
#include "suites.h"

#include "forms/fees/CFangZu.h"
#include "forms/shell/CPasswordDlg.h"
#include "forms/shell/CUserDlg.h"
#include "shell/CLoginDialog.h"
#include "shell/FormRegistry.h"
#include "tests/support/TestDatabase.h"
#include "ui/ResultList.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Any name other than the two shell forms yields a CFangZu. After identify the form's objectName
// is its class name, as rentListHeader checks.
std::unique_ptr<zorv::Form> makeForm(const QString& className, zorv::Connection& db) {
    std::unique_ptr<zorv::Form> form;
    if (className == u"CPasswordDlg"_s)
        form = std::make_unique<zorv::CPasswordDlg>(db);
    else if (className == u"CUserDlg"_s)
        form = std::make_unique<zorv::CUserDlg>(db);
    else
        form = std::make_unique<zorv::CFangZu>(db);
    zorv::identify(*form);
    return form;
}

// kind is only a typed null pointer that picks the widget class. For example,
// static_cast<QLabel*>(nullptr) collects every QLabel's text in findChildren order.
QStringList texts(const QWidget& form, auto kind) {
    QStringList result;
    for (const auto* widget : form.findChildren<decltype(kind)>())
        result.append(widget->text());
    return result;
}

// The form's own edits, named by their control id (not the inner edit of a date picker).
QList<QLineEdit*> idEdits(const QWidget& form) {
    QList<QLineEdit*> edits;
    for (QLineEdit* edit : form.findChildren<QLineEdit*>()) {
        bool isId = false;
        // toInt clears isId for an empty or non-numeric name, which filters out edits without a
        // control id.
        edit->objectName().toInt(&isId);
        if (isId)
            edits.append(edit);
    }
    return edits;
}

} // namespace

class TestShellForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formKeepsWhatItHeld_data();
    void formKeepsWhatItHeld();
    void enterAndEscapeHide_data();
    void enterAndEscapeHide();
    void layouts_data();
    void layouts();
    void rentListHeader();
    void loginForm();
};

// The field column is the control id of the edit that receives the typed text. In "how", "button"
// clicks the push button named "1", "close" calls close(), and "folder" switches to folder 5.
void TestShellForms::formKeepsWhatItHeld_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("kept"); // passwords typed are emptied when the form hides
    QTest::newRow("password, exit button") << 32788 << u"CPasswordDlg"_s << u"button"_s << u"1001"_s << false;
    QTest::newRow("password, close box") << 32788 << u"CPasswordDlg"_s << u"close"_s << u"1001"_s << false;
    QTest::newRow("users, exit button") << 32786 << u"CUserDlg"_s << u"button"_s << u"1000"_s << true;
    QTest::newRow("users, password, exit button") << 32786 << u"CUserDlg"_s << u"button"_s << u"1001"_s << false;
    QTest::newRow("users, folder change") << 32786 << u"CUserDlg"_s << u"folder"_s << u"1000"_s << true;
}

void TestShellForms::formKeepsWhatItHeld() {
    QFETCH(int, command);
    QFETCH(QString, form);
    QFETCH(QString, how);
    QFETCH(QString, field);
    QFETCH(bool, kept);

    FrameFixture f;
    QAction* show = f.frame().findChild<QAction*>(QString::number(command));
    show->trigger();
    zorv::Form* shown = f.form(form);
    QVERIFY(shown->isVisible());
    // Types "wang01" into the chosen edit, then hides the form by the row's method and shows it
    // again to see what survived.
    auto* edit = shown->findChild<QLineEdit*>(field);
    QTest::keyClicks(edit, u"wang01"_s);

    if (how == u"button"_s)
        QTest::mouseClick(shown->findChild<QPushButton*>(u"1"_s), Qt::LeftButton);
    else if (how == u"close"_s)
        shown->close();
    else
        f.clickFolder(5);
    // A folder change leaves these two forms alone.
    QCOMPARE(shown->isVisible(), how == u"folder"_s);

    // Re-triggering must reuse the same form instance. Otherwise the kept text could not be
    // compared.
    show->trigger();
    QVERIFY(shown->isVisible());
    QCOMPARE(f.form(form), shown);
    // Only the user name field 1000 keeps its text. Every password field comes back empty,
    // whichever way the form was hidden.
    QCOMPARE(shown->findChild<QLineEdit*>(field)->text(), kept ? u"wang01"_s : QString());
}

void TestShellForms::enterAndEscapeHide_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("key");
    for (const QString& form : {u"CPasswordDlg"_s, u"CUserDlg"_s, u"CFangZu"_s}) {
        QTest::newRow(qPrintable(form + u" Enter"_s)) << form << int(Qt::Key_Return);
        QTest::newRow(qPrintable(form + u" Escape"_s)) << form << int(Qt::Key_Escape);
    }
}

// The form is built outside the frame and must be the active window before a key sent to edit 1000
// reaches it. Both Return and Escape must leave it hidden.
void TestShellForms::enterAndEscapeHide() {
    QFETCH(QString, form);
    QFETCH(int, key);
    TestDatabase db;
    const auto shown = makeForm(form, db.connection());
    shown->show();
    QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    QTest::keyClick(shown->findChild<QLineEdit*>(u"1000"_s), Qt::Key(key));
    QVERIFY(!shown->isVisible());
}

// Every list is in findChildren order. Buttons appear as "objectName text", and CFangZu's first
// label has empty text.
void TestShellForms::layouts_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("CPasswordDlg") << u"CPasswordDlg"_s << QStringList{u"密码"_s}
                                  << QStringList{u"当前用户："_s, u"原始密码："_s, u"新的密码："_s, u"重输密码："_s}
                                  << QStringList{u"1000"_s, u"1001"_s, u"1002"_s, u"1003"_s}
                                  << QStringList{u"1014 更  改"_s, u"1 退  出"_s};
    QTest::newRow("CUserDlg") << u"CUserDlg"_s << QStringList{u"添加用户"_s}
                              << QStringList{u"只有管理员可以管理用户"_s, u"用 户 名："_s, u"密    码："_s,
                                             u"重输密码：："_s}
                              << QStringList{u"1000"_s, u"1001"_s, u"1002"_s}
                              << QStringList{u"1013 添加用户"_s, u"1014 用户列表"_s, u"1015 删除用户"_s,
                                             u"1 退出程序"_s};
    QTest::newRow("CFangZu") << u"CFangZu"_s << QStringList{u"静态"_s, u"未结算名单"_s}
                             << QStringList{QString(), u"学号："_s, u"姓名："_s, u"日期："_s, u"学年："_s, u"栋号："_s}
                             << QStringList{u"1000"_s, u"1001"_s, u"1019"_s, u"1020"_s}
                             << QStringList{u"1013 结算房租"_s, u"1017 打    印"_s, u"1018 退    出"_s,
                                            u"1022 未结算名单"_s, u"1025 打印名单"_s};
}

void TestShellForms::layouts() {
    QFETCH(QString, form);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, buttons);

    TestDatabase db;
    const auto shown = makeForm(form, db.connection());
    // Group box titles are read directly because texts() only covers widgets with a text() method.
    QStringList groupTitles;
    for (const QGroupBox* group : shown->findChildren<QGroupBox*>())
        groupTitles.append(group->title());
    QCOMPARE(groupTitles, groups);
    QCOMPARE(texts(*shown, static_cast<QLabel*>(nullptr)), labels);
    QStringList editIds;
    for (const QLineEdit* edit : idEdits(*shown))
        editIds.append(edit->objectName());
    QCOMPARE(editIds, edits);
    QStringList buttonTexts;
    for (const QPushButton* button : shown->findChildren<QPushButton*>())
        buttonTexts.append(button->objectName() + u' ' + button->text());
    QCOMPARE(buttonTexts, buttons);
}

void TestShellForms::rentListHeader() {
    TestDatabase db;
    // Built on the stack without makeForm, so identify is called here before the object name is
    // checked.
    zorv::CFangZu form(db.connection());
    zorv::identify(form);
    QCOMPARE(form.objectName(), u"CFangZu"_s);
    QCOMPARE(form.windowTitle(), u"房租列表"_s);
    QVERIFY(form.findChild<QDateEdit*>(u"1021"_s));
    auto* list = form.findChild<zorv::ResultList*>(u"1014"_s);
    QVERIFY(list);
    // The list starts with four columns and no rows. Each header is checked for its label and its
    // pixel width, for example 120 for the date column.
    QCOMPARE(list->columnCount(), 4);
    QCOMPARE(list->rowCount(), 0);
    const QList<std::pair<QString, int>> columns{
        {u"    学号"_s, 95}, {u"姓名"_s, 95}, {u"日期"_s, 120}, {u"房租"_s, 95}};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), columns[c].first);
        QCOMPARE(list->horizontalHeader()->sectionSize(c), columns[c].second);
    }
    // Every control lies inside the form's 650x660 client area.
    for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(QRect(0, 0, 650, 660).contains(child->geometry()), qPrintable(child->objectName()));
}

void TestShellForms::loginForm() {
    TestDatabase db;
    zorv::CLoginDialog login(db.connection());
    QCOMPARE(login.windowTitle(), u"欢迎您登陆禾岫软件"_s);
    QVERIFY(!login.windowIcon().isNull());
    QVERIFY(!login.findChild<QLabel*>(u"161"_s)->pixmap().isNull());
    QVERIFY(texts(login, static_cast<QLabel*>(nullptr)).contains(u"  推荐在1024×768分辨率下运行此程序   "_s));
    QVERIFY(login.findChild<QLineEdit*>(u"1000"_s));
    QCOMPARE(login.findChild<QLineEdit*>(u"1001"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(login.findChild<QPushButton*>(u"1"_s)->text(), u"登  陆"_s);
    // exec() blocks in its own event loop, so the cancel click on button "2" is queued with a zero
    // timer and runs once that loop starts. The dialog must then return Rejected.
    QTimer::singleShot(0, &login,
                       [&login] { QTest::mouseClick(login.findChild<QPushButton*>(u"2"_s), Qt::LeftButton); });
    QCOMPARE(login.exec(), int(QDialog::Rejected));
}

int runShellFormTests(int argc, char** argv) {
    TestShellForms suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_shellforms.moc"

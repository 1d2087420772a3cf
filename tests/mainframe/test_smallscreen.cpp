// On the screen the program is made for, 1024×768 with window frames, every window of ours
// is wholly on screen. Run on such a screen (tests/mainframe/CMakeLists.txt).

#include "FrameFixture.h"

#include "shell/FormRegistry.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "ui/Form.h"
#include "ui/ListActions.h"
#include "ui/OnScreen.h"
#include "ui/PrintPreview.h"
#include "ui/ResultList.h"
#include "ui/navbar/CNavBarCtrl.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Checks that the program's windows fit a 1024×768 desktop. The primary screen's available area
// must be exactly that size, and zorv::placedWithin must move a frame by the least amount that
// puts it on screen. Every registered form, opened through its first trigger, must lie inside the
// available area at its registered size and near its registered place. Two toolbar forms must not
// share a place, and the print preview must keep its print buttons visible when narrowed.
Q_DECLARE_METATYPE(QRect)

namespace {

// The primary screen's area less any panels or docks, which every check below measures against;
// theScreenIs1024x768 fails first when the desktop is any other size.
QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theScreenIs1024x768();
    void placedWithin_data();
    void placedWithin();
    void everyFormOpensWhollyOnScreen();
    void toolbarFormsHavePlacesOfTheirOwn();
    void previewShowsItsButtons();
};

void TestSmallScreen::theScreenIs1024x768() {
    QCOMPARE(available(), QRect(0, 0, 1024, 768));
}

// A frame on a 1024×768 screen: where it goes.
void TestSmallScreen::placedWithin_data() {
    // Worked rows: 165+860 = 1025 is 1 past the right edge, so x becomes 164. 130+680 = 810 is 42
    // past the bottom, so y becomes 88. 900+200 and 700+100 overshoot by 76 and 32, giving
    // 824,668. Negative corners clamp to 0, and a frame larger than the screen goes to 0,0 so its
    // top-left stays on screen.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("on screen stays") << QRect(161, 98, 860, 620) << QPoint(161, 98);
    QTest::newRow("touching both edges stays") << QRect(0, 0, 1024, 768) << QPoint(0, 0);
    QTest::newRow("past the right edge by 1") << QRect(165, 98, 860, 620) << QPoint(164, 98);
    QTest::newRow("past the bottom") << QRect(161, 130, 860, 680) << QPoint(161, 88);
    QTest::newRow("past both") << QRect(900, 700, 200, 100) << QPoint(824, 668);
    QTest::newRow("left of the screen") << QRect(-20, -5, 200, 100) << QPoint(0, 0);
    QTest::newRow("wider than the screen keeps its title bar on it") << QRect(100, 50, 1200, 900) << QPoint(0, 0);
}

void TestSmallScreen::placedWithin() {
    QFETCH(QRect, frame);
    QFETCH(QPoint, at);
    QCOMPARE(zorv::placedWithin(frame, QRect(0, 0, 1024, 768)), at);
}

// Each form, shown as its bar item or command shows it: its frame is on screen, and it is
// at its fixed place but for the least move that takes.
void TestSmallScreen::everyFormOpensWhollyOnScreen() {
    zorv::test::MessageBoxAnswerer answerer;
    FrameFixture f;
    // The main frame fills the whole available area, so each form opens inside a frame of the
    // target size.
    f.frame().setGeometry(available());
    for (const zorv::FormRow& row : zorv::formRegistry()) {
        const QString name = zorv::formName(row);
        // Only the first trigger of each row is exercised.
        const zorv::FormTrigger& trigger = row.triggers.front();
        if (!trigger.commands.empty()) {
            // A command is found as the frame's QAction child whose object name is the command
            // number in decimal.
            QAction* action = f.frame().findChild<QAction*>(QString::number(trigger.commands.front()));
            QVERIFY2(action, qPrintable(name));
            action->trigger();
        } else {
            if (f.frame().navBar()->GetSelectedFolder() != trigger.bar.group)
                f.clickFolder(trigger.bar.group);
            f.clickItem(trigger.bar.position);
        }
        zorv::Form* form = f.form(name);
        QVERIFY2(form && form->isVisible(), qPrintable(name));
        const QRect frame = form->frameGeometry();
        // On failure the message carries the form's name and its frame as x,y width×height.
        QVERIFY2(available().contains(frame), qPrintable(u"%1: %2,%3 %4×%5"_s.arg(name).arg(frame.x()).arg(frame.y())
                                                             .arg(frame.width()).arg(frame.height())));
        QCOMPARE(form->size(), row.size);
        // Allows a move of up to 8 pixels in total, e.g. 5 right and 3 up, for the nudge that
        // keeps the frame on screen.
        QVERIFY2((form->pos() - row.at).manhattanLength() <= 8, qPrintable(name));
    }
}

void TestSmallScreen::toolbarFormsHavePlacesOfTheirOwn() {
    // Collects the places of every other form, then checks each of the two toolbar forms against
    // them. The first one's place is appended before the second is checked, so the two must also
    // differ from each other.
    QList<QPoint> places;
    for (const zorv::FormRow& row : zorv::formRegistry())
        if (zorv::formName(row) != u"CUserDlg"_s && zorv::formName(row) != u"CPasswordDlg"_s)
            places.append(row.at);
    for (const QString& name : {u"CUserDlg"_s, u"CPasswordDlg"_s}) {
        const auto row = std::ranges::find_if(zorv::formRegistry(),
                                              [&](const zorv::FormRow& r) { return zorv::formName(r) == name; });
        QVERIFY(!places.contains(row->at));
        places.append(row->at);
    }
}

// The preview fits the screen and shows 打印 and 打印到 PDF, never behind the toolbar's »
// (which takes the buttons a narrow window has no room for).
void TestSmallScreen::previewShowsItsButtons() {
    QWidget window;
    zorv::ResultList list(&window, u"1001");
    list.insertColumn(u"学号"_s);
    list.appendRow(QStringList{u"2004001"_s});
    bool checked = false;
    // A zero-delay timer fires only once print() has shown the modal preview and its event loop
    // runs. A failed QVERIFY inside the lambda only returns from the lambda, so the test relies on
    // `checked` to know the whole check ran.
    QTimer::singleShot(0, &list, [&] {
        auto* preview = qobject_cast<zorv::PrintPreview*>(QApplication::activeModalWidget());
        QVERIFY(preview);
        // Rejecting the preview on every exit path, failed checks included, lets print() return.
        const auto closePreview = qScopeGuard([preview] { preview->reject(); });
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QVERIFY(available().contains(preview->frameGeometry()));
        // However narrow the user makes it.
        preview->resize(560, preview->height());
        auto* bar = preview->findChild<QToolBar*>();
        QVERIFY(bar);
        // Retries until the toolbar has been laid out again at the narrower width.
        QTRY_VERIFY(bar->width() < 600);
        QStringList shown;
        // Only actions whose widget is visible count, so a button moved into the toolbar's » menu
        // is left out of `shown`.
        for (QAction* action : bar->actions())
            if (QWidget* button = bar->widgetForAction(action); button && button->isVisible())
                shown.append(action->text());
        QVERIFY2(shown.contains(u"打印到 PDF"_s), qPrintable(shown.join(u", "_s)));
        QAction* print = preview->findChild<QAction*>(u"printAction"_s);
        QVERIFY(print);
        QVERIFY(bar->widgetForAction(print)->isVisible());
        checked = true;
    });
    zorv::listactions::print(list);
    // False here means the lambda stopped at a failed check or never ran.
    QVERIFY(checked);
}

QTEST_MAIN(TestSmallScreen)
#include "test_smallscreen.moc"

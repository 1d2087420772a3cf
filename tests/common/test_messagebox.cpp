/*
 * Tests zorv::AfxMessageBox. For each flags value it checks the buttons, the icon, the caption,
 * the modality and the code returned. It also checks what Escape and closing return, and that the
 * box is parented to the active window. The box runs its own modal loop, so AfxMessageBox blocks
 * until the box is closed. The tests therefore reach the box from inside that loop in one of two
 * ways: MessageBoxAnswerer presses a chosen button and records what the box showed, and onNextBox
 * polls on a timer for the box.
 */
#include "suites.h"

#include "tests/support/MessageBoxAnswerer.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using zorv::test::MessageBoxAnswerer;

namespace {

// Runs probe once on the next visible message box, from inside its modal loop.
void onNextBox(const std::function<void(QMessageBox*)>& probe) {
    // The timer has no parent because it must outlive onNextBox. It deletes itself through
    // deleteLater once the box is found. Polling is needed because the caller is blocked inside
    // the box's exec, so only timer events delivered by that loop can reach the box.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, probe] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until the box is shown, there may be no modal widget or a different one. The timer then
        // keeps firing every 5 ms.
        if (!box || !box->isVisible())
            return;
        // The timer is stopped before probe runs, so a probe that lets events run, such as
        // keyClick, cannot trigger the probe a second time.
        timer->stop();
        timer->deleteLater();
        probe(box);
    });
    timer->start();
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data();
    void kinds();
    void escapeAndClose_data();
    void escapeAndClose();
    void boxOverActiveWindow();
};

// Each row gives the flags passed in, the button the answerer presses, the buttons and icon the
// box must offer, the code AfxMessageBox must return, and whether the box must carry the
// stays-on-top hint.
void TestMessageBox::kinds_data() {
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("onTop");

    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    QTest::newRow("ok") << 0u << QMessageBox::Ok << QMessageBox::StandardButtons(QMessageBox::Ok)
                        << QMessageBox::Warning << zorv::IDOK << false;
    QTest::newRow("ok question") << 0x20u << QMessageBox::Ok << QMessageBox::StandardButtons(QMessageBox::Ok)
                                 << QMessageBox::Question << zorv::IDOK << false;
    QTest::newRow("yes") << 0x24u << QMessageBox::Yes << yesNo << QMessageBox::Question << zorv::IDYES << false;
    QTest::newRow("no") << 0x24u << QMessageBox::No << yesNo << QMessageBox::Question << zorv::IDNO << false;
    // The 0x1001 rows expect Ok/Cancel with the stays-on-top hint, and they are checked once with
    // each answer.
    QTest::newRow("system ok") << 0x1001u << QMessageBox::Ok << okCancel << QMessageBox::Warning << zorv::IDOK << true;
    QTest::newRow("system cancel") << 0x1001u << QMessageBox::Cancel << okCancel << QMessageBox::Warning
                                   << zorv::IDCANCEL << true;
}

void TestMessageBox::kinds() {
    QFETCH(unsigned, flags);
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(int, answer);
    QFETCH(bool, onTop);

    // The answerer presses press inside the modal loop. The inspector runs on the live box before
    // that press.
    MessageBoxAnswerer answerer;
    answerer.expect(press);
    bool probed = false;
    answerer.setInspector([&](QMessageBox& box) {
        probed = true;
        QCOMPARE(box.objectName(), u"ZorvMessageBox"_s);
        QCOMPARE(box.windowModality(), Qt::ApplicationModal);
        QCOMPARE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(box.textFormat(), Qt::PlainText);
    });
    // The text mixes CR LF with a markup tag. The record must give the text back unchanged, and
    // the PlainText format means the tags are shown as written.
    const QString text = u"数据库操作失败!\r\n错误信息:<b>x</b>"_s;

    QCOMPARE(zorv::AfxMessageBox(text, flags), answer);

    // probed shows that the inspector really ran. Without it, an inspector that never ran would
    // pass silently.
    QVERIFY(probed);
    QCOMPARE(answerer.records().size(), 1);
    const MessageBoxAnswerer::Record& record = answerer.records().first();
    QCOMPARE(record.text, text);
    QCOMPARE(record.caption, u"ZORV"_s);
    QCOMPARE(record.icon, icon);
    QCOMPARE(record.buttons, buttons);
    QCOMPARE(record.answer, press);
}

// Each row gives the flags, whether the box ignores Escape and close() and stays open, and the
// code that is finally returned.
void TestMessageBox::escapeAndClose_data() {
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("answer");

    QTest::newRow("ok") << 0u << false << zorv::IDOK;
    QTest::newRow("ok question") << 0x20u << false << zorv::IDOK;
    QTest::newRow("ok cancel") << 0x1001u << false << zorv::IDCANCEL;
    // A Yes/No box waits for one of its two buttons; here No is pressed afterwards.
    QTest::newRow("yes no") << 0x24u << true << zorv::IDNO;
}

void TestMessageBox::escapeAndClose() {
    QFETCH(unsigned, flags);
    QFETCH(bool, stays);
    QFETCH(int, answer);

    // Each row runs twice, once dismissed by Escape and once by close(), and both runs must return
    // the same code.
    for (const bool byEscape : {true, false}) {
        bool stayed = false;
        onNextBox([&](QMessageBox* box) {
            // The QPointer turns null if closing deletes the box, so the check below does not
            // touch a freed widget.
            const QPointer<QMessageBox> guard(box);
            if (byEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
            stayed = guard && guard->isVisible();
            // The probe presses No only when dismissal left the box open. Without that press the
            // modal loop would never end and AfxMessageBox would not return.
            if (stayed)
                guard->button(QMessageBox::No)->click();
        });
        QCOMPARE(zorv::AfxMessageBox(u"?"_s, flags), answer);
        QCOMPARE(stayed, stays);
    }
}

void TestMessageBox::boxOverActiveWindow() {
    QWidget window;
    window.show();
    // The box takes its parent from the active window, so the window must really be active before
    // the call.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QWidget* parent = nullptr;
    onNextBox([&](QMessageBox* box) {
        parent = box->parentWidget();
        // Pressing Ok ends the box's modal loop, so the call below returns and parent can be
        // compared.
        box->button(QMessageBox::Ok)->click();
    });
    zorv::AfxMessageBox(u"x"_s);
    QCOMPARE(parent, &window);
}

// Runs every slot of the suite through QTest::qExec, passing on the command-line arguments.
int runMessageBoxTests(int argc, char** argv) {
    TestMessageBox suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_messagebox.moc"

/*
 * Adds three sunken labels to the status bar and keeps them matched to the keyboard's lock keys.
 * The constructor installs an application-wide event filter. That filter rereads the lock state on
 * key presses and releases sent to windows, and when the application becomes active.
 */
#include "shell/LockIndicators.h"

#include "shell/KeyboardLocks.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

QLabel* indicator(QStatusBar* bar, const QString& text) {
    auto* label = new QLabel(bar);
    label->setObjectName(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The label is 12 pixels wider than its text. Its width then stays the same when the text
    // appears and disappears.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 12);
    bar->addPermanentWidget(label);
    return label;
}

void show(QLabel* label, bool on) {
    // The label's objectName holds its text. Turning on restores that text, and turning off blanks
    // it.
    label->setText(on ? label->objectName() : QString());
}

} // namespace

// The object is a child of the bar, and so are its labels, so all of them are deleted with the
// status bar.
LockIndicators::LockIndicators(QStatusBar* bar)
    : QObject(bar), m_caps(indicator(bar, u"CAP"_s)), m_num(indicator(bar, u"NUM"_s)),
      m_scroll(indicator(bar, u"SCRL"_s)) {
    qApp->installEventFilter(this);
    // The state is read once now, so the labels are right before any key is pressed.
    refresh();
}

void LockIndicators::refresh() {
    // When the locks cannot be read, every indicator shows blank.
    const KeyboardLocks locks = readKeyboardLocks().value_or(KeyboardLocks{});
    show(m_caps, locks.caps);
    show(m_num, locks.num);
    show(m_scroll, locks.scroll);
}

bool LockIndicators::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches its window before the widgets, so each is seen once here.
    const QEvent::Type type = event->type();
    // Only window objects are checked, so one key event does not cause a reread for every widget
    // it passes through.
    if (((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) ||
        type == QEvent::ApplicationActivate)
        refresh();
    // The filter never consumes events; it always passes them on.
    return QObject::eventFilter(watched, event);
}

} // namespace zorv

/*
 * Answers dialogs during GUI tests from a timer polling every 5 ms, which also fires inside the
 * event loop a modal dialog runs. Each poll handles at most one widget: the active modal widget
 * first, then any visible message box shown without a modal loop. A message box gets the next
 * queued answer, or else its default button, or else its first button. Any other dialog is
 * rejected. Every handled widget is recorded for texts() and remembered through a QPointer, so it
 * is never answered twice.
 */
#include "tests/support/MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QtDebug>

namespace zorv::test {

MessageBoxAnswerer::MessageBoxAnswerer() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

MessageBoxAnswerer::~MessageBoxAnswerer() = default;

void MessageBoxAnswerer::expect(QMessageBox::StandardButton answer) {
    m_answers.push_back(answer);
}

QStringList MessageBoxAnswerer::texts() const {
    QStringList result;
    for (const Record& record : m_records)
        result.append(record.text);
    return result;
}

void MessageBoxAnswerer::clear() {
    m_records.clear();
    m_answers.clear();
}

void MessageBoxAnswerer::poll() {
    // Drops pointers that Qt set to null when their widgets were destroyed.
    m_handled.removeAll(nullptr);
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !handled(modal)) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            answer(box);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            reject(dialog);
        return;
    }
    // Boxes shown without a modal loop.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && !handled(box)) {
            answer(box);
            return;
        }
    }
}

void MessageBoxAnswerer::answer(QMessageBox* box) {
    if (m_inspector)
        m_inspector(*box);
    Record record{box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
    QAbstractButton* target = nullptr;
    if (!m_answers.empty()) {
        target = box->button(m_answers.front());
        // A queued answer is used up even when the box has no such button, in which case the box
        // is rejected below.
        m_answers.pop_front();
        if (!target)
            qWarning("MessageBoxAnswerer: the scripted answer is not a button of the box \"%s\"",
                     qUtf8Printable(record.text));
    } else {
        target = box->defaultButton();
        if (!target && !box->buttons().isEmpty())
            target = box->buttons().constFirst();
    }
    // Marked as handled before the click, because the click may run code that polls again while
    // this box is still visible.
    m_handled.append(box);
    if (target)
        record.answer = box->standardButton(target);
    m_records.append(record);
    if (target)
        target->click();
    else
        box->reject();
}

void MessageBoxAnswerer::reject(QDialog* dialog) {
    Record record;
    record.caption = dialog->windowTitle();
    record.wasMessageBox = false;
    m_records.append(record);
    m_handled.append(dialog);
    dialog->reject();
}

bool MessageBoxAnswerer::handled(const QWidget* widget) const {
    for (const QPointer<QWidget>& done : m_handled)
        if (done == widget)
            return true;
    return false;
}

} // namespace zorv::test

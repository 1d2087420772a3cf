#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

namespace zorv::test {

// Answers the message boxes a test brings up, so that no test ever waits for a user.
// While it exists it looks for a visible QMessageBox every few milliseconds, records
// it and presses the next scripted answer, or the box's default button (OK, Yes) when
// nothing is scripted. Any other modal dialog is recorded and rejected.
class MessageBoxAnswerer {
public:
    struct Record {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // The button pressed; NoButton when the dialog was not a message box, or when
        // the scripted answer was not among its buttons (it was then rejected).
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        bool wasMessageBox = true;
    };

    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    // Queues the answer for the next box.
    void expect(QMessageBox::StandardButton answer);
    // Called with each message box before it is answered, to look at more than the record.
    void setInspector(std::function<void(QMessageBox&)> inspector) { m_inspector = std::move(inspector); }
    // Answers still queued: a test that scripted more than happened sees them here.
    int pending() const { return int(m_answers.size()); }

    const QList<Record>& records() const { return m_records; }
    // The texts of the recorded boxes, in order.
    QStringList texts() const;
    void clear();

private:
    void poll();
    void answer(QMessageBox* box);
    void reject(QDialog* dialog);
    bool handled(const QWidget* widget) const;

    QTimer m_timer;
    std::function<void(QMessageBox&)> m_inspector;
    std::deque<QMessageBox::StandardButton> m_answers;
    QList<Record> m_records;
    QList<QPointer<QWidget>> m_handled;
};

} // namespace zorv::test

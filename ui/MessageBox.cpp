/*
 * Builds the application's modal message box from classic flag words: the low four bits choose the
 * buttons, the next four the icon, and one more bit keeps the box on top. AfxMessageBox turns the
 * flags into a Qt box, runs it, and maps the clicked standard button back to a classic answer
 * code. The remaining functions only pick a flag combination for AfxMessageBox.
 */
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// The low nibble holds the button set (MB_OK, MB_OKCANCEL, MB_YESNO), the next nibble the icon.
constexpr unsigned TypeMask = 0xF;
constexpr unsigned IconMask = 0xF0;

// A box without an escape answer (Yes/No) ignores Escape and the close box.
class ClassicBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    // Set only for Yes/No boxes, which have no escape answer.
    bool answerRequired = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Only a bare Escape is swallowed here; Escape with modifiers is left to QMessageBox.
        if (answerRequired && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the close event keeps the box open when its window is closed from outside.
        if (answerRequired) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QMessageBox::Icon iconFor(unsigned flags) {
    switch (flags & IconMask) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        // No icon bits given: Yes/No gets the question icon and every other type the exclamation
        // icon, so MB_OKCANCEL | MB_SYSTEMMODAL masks to 0 and shows Warning.
        return (flags & TypeMask) == MB_YESNO ? QMessageBox::Question : QMessageBox::Warning;
    }
}

void addButton(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    // A standard button keeps its role, so standardButton() can later tell which one was clicked;
    // only its label is replaced.
    box.addButton(which)->setText(text);
}

int answerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    default:
        // No and any other button map to IDNO.
        return IDNO;
    }
}

} // namespace

int AfxMessageBox(const QString& text, unsigned flags) {
    ClassicBox box(QApplication::activeWindow());
    box.setObjectName(QString::fromUtf16(MessageBoxObjectName));
    box.setWindowTitle(u"ZORV"_s);
    box.setText(text);
    // Plain text, so characters that look like markup show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(iconFor(flags));
    box.setWindowModality(Qt::ApplicationModal);
    // MB_SYSTEMMODAL only keeps the box on top; modality is application-wide for every box.
    if (flags & MB_SYSTEMMODAL)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);

    // The first button is the default one, as in the classic box.
    QMessageBox::StandardButton closeAnswer = QMessageBox::Ok;
    switch (flags & TypeMask) {
    case MB_OKCANCEL:
        addButton(box, QMessageBox::Ok, u"确定"_s);
        addButton(box, QMessageBox::Cancel, u"取消"_s);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        closeAnswer = QMessageBox::Cancel;
        break;
    case MB_YESNO:
        addButton(box, QMessageBox::Yes, u"是(&Y)"_s);
        addButton(box, QMessageBox::No, u"否(&N)"_s);
        box.setDefaultButton(QMessageBox::Yes);
        box.answerRequired = true;
        // With no close button and answerRequired set, the box can only end through Yes or No.
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
        closeAnswer = QMessageBox::No;
        break;
    default:
        addButton(box, QMessageBox::Ok, u"确定"_s);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }

    box.exec();
    QAbstractButton* const clicked = box.clickedButton();
    // Only a box closed by the program itself ends without a click.
    return answerOf(clicked ? box.standardButton(clicked) : closeAnswer);
}

void showBox(Box box, const QString& text) {
    switch (box) {
    case Box::Refuse:
        AfxMessageBox(text, MB_OK | MB_ICONQUESTION);
        break;
    case Box::Warn:
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        break;
    case Box::RefuseYesNo:
        AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION);
        break;
    case Box::Inform:
        AfxMessageBox(text, MB_OK | MB_ICONASTERISK);
        break;
    }
}

bool askYesNo(const QString& text) {
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool askYesNoWarning(const QString& text) {
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

bool askOkCancel(const QString& text) {
    return AfxMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool askOkCancelUrgent(const QString& text) {
    // System-modal without an icon of its own: the classic box gives it the exclamation icon.
    return AfxMessageBox(text, MB_OKCANCEL | MB_SYSTEMMODAL) == IDOK;
}

} // namespace zorv

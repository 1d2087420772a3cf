/*
 * Factory functions that make each form control with its objectName set to the control id, which
 * is how FieldSet later finds the control, plus readers that turn an edit's trimmed text into an
 * int or a double. Every failed read goes through the one refuse helper, so the warning, the focus
 * and the selection always come together and out is never written.
 */
#include "ui/Fields.h"

#include "ui/ByteLimitValidator.h"
#include "ui/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace zorv::Fields {

namespace {

// It returns false so that readers can return its result directly. Selecting the text lets the
// user type straight over the bad entry.
bool refuse(QLineEdit* edit, const QString& message) {
    warn(message);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

// 15 significant digits in 'g' form, so 100 shows as "100" and 0.1 as "0.1" in the range message.
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

QLineEdit* textEdit(QWidget* parent, QStringView id, int maxBytes, const QString& initial) {
    auto* edit = new QLineEdit(initial, parent);
    edit->setObjectName(id.toString());
    // A maxBytes of 0 or less installs no validator.
    if (maxBytes > 0)
        edit->setValidator(new ByteLimitValidator(maxBytes, edit));
    return edit;
}

QLineEdit* digitsEdit(QWidget* parent, QStringView id, const QString& initial) {
    auto* edit = new QLineEdit(initial, parent);
    edit->setObjectName(id.toString());
    // The pattern also matches empty text, so an empty edit is allowed while typing; readInt and
    // readDouble are what refuse it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
    return edit;
}

QComboBox* comboBox(QWidget* parent, QStringView id, const QStringList& items, int maxBytes) {
    auto* box = new QComboBox(parent);
    box->setObjectName(id.toString());
    box->setEditable(true);
    // Typed text stays exactly as typed: no completion, nothing added to the list.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Index -1 leaves the text empty instead of showing the first item.
    box->setCurrentIndex(-1);
    if (maxBytes > 0)
        box->lineEdit()->setValidator(new ByteLimitValidator(maxBytes, box));
    return box;
}

QDateEdit* datePicker(QWidget* parent, QStringView id) {
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(id.toString());
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    return picker;
}

QPushButton* button(QWidget* parent, QStringView id, const QString& text) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(id.toString());
    pushButton->setAutoDefault(false);
    pushButton->setDefault(false);
    return pushButton;
}

QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons) {
    auto* column = new QVBoxLayout;
    for (QPushButton* pushButton : buttons)
        column->addWidget(pushButton);
    // The stretch below the buttons keeps them packed at the top.
    column->addStretch();
    return column;
}

bool readInt(QLineEdit* edit, int& out) {
    bool ok = false;
    // Trimming lets " 42 " read as 42. toInt fails on "4.5" and on values beyond int, such as
    // "3000000000".
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok)
        return refuse(edit, u"请输入一个整数。"_s);
    out = value;
    return true;
}

bool readDouble(QLineEdit* edit, double& out) {
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    // Any non-finite result is refused as well, even when the text parsed.
    if (!ok || !std::isfinite(value))
        return refuse(edit, u"请输入一个数字。"_s);
    out = value;
    return true;
}

bool readDouble(QLineEdit* edit, double& out, double min, double max) {
    double value = 0;
    if (!readDouble(edit, value))
        return false;
    // Both bounds are inclusive: with [0, 100], "100" passes, while "100.5" shows "0 和 100".
    if (value < min || value > max)
        return refuse(edit, u"请输入一个介于 %1 和 %2 之间的数。"_s.arg(numberText(min), numberText(max)));
    out = value;
    return true;
}

} // namespace zorv::Fields

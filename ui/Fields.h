#pragma once

#include "data/TextLimit.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The controls of the forms, each named by its control id, and the numeric reading
// of edit fields with the toolkit-style refusal.
namespace zorv::Fields {

// A text edit limited to maxBytes GB18030 bytes; 0 keeps the toolkit's own limit.
QLineEdit* textEdit(QWidget* parent, QStringView id, int maxBytes = TextLimit::DefaultFieldBytes,
                    const QString& initial = {});
// An edit that accepts typed digits 0-9 only (text set by the program is kept as is).
QLineEdit* digitsEdit(QWidget* parent, QStringView id, const QString& initial = {});
// An editable drop-down box with the items in the given order and empty text; read it
// by currentText(), so typed text counts like a picked item. maxBytes > 0 limits what
// can be typed, as for textEdit.
QComboBox* comboBox(QWidget* parent, QStringView id, const QStringList& items, int maxBytes = 0);
// A date picker with a calendar, showing today as yyyy-MM-dd.
QDateEdit* datePicker(QWidget* parent, QStringView id);
// A push button that Enter never presses.
QPushButton* button(QWidget* parent, QStringView id, const QString& text);
// Buttons one under the other at the top of a column.
QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons);

// Read a number from an edit. Text that is not a number (empty included) or lies
// outside [min, max] shows the toolkit-style message, focuses the edit, selects its
// text and returns false; out is then unchanged.
bool readInt(QLineEdit* edit, int& out);
bool readDouble(QLineEdit* edit, double& out);
bool readDouble(QLineEdit* edit, double& out, double min, double max);

} // namespace zorv::Fields

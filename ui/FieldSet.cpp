/*
 * Makes one control per entry of a field table and keeps each control paired with its spec, so
 * placing, reading, checking, showing and clearing all walk the same list in table order. read()
 * turns the controls into a Row by kind: whole numbers and numbers go through the Fields readers,
 * and every other kind is read as text through text(). check() then tests each spec's column rule
 * on that row and stops at the first failure. Controls are looked up by id through their
 * objectName, which makeControl sets from spec.id; field() returns the first control whose name
 * matches.
 */
#include "ui/FieldSet.h"

#include "data/DateText.h"
#include "register/ColumnRule.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPalette>

namespace zorv {

namespace {

// A null pointer in a spec (no column, no initial text) becomes a null QString instead of being
// read as text.
QString str(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

// Integer and Number get a digits-only edit, so no sign or point can be typed there; Text falls
// through to the byte-limited edit after the switch.
QWidget* makeControl(QWidget* form, const FieldSpec& spec) {
    const QString id = str(spec.id);
    switch (spec.kind) {
    case FieldKind::Integer:
    case FieldKind::Number:
        return Fields::digitsEdit(form, id, str(spec.initial));
    case FieldKind::Choice: {
        QStringList items;
        for (const char16_t* item : spec.items)
            items.append(str(item));
        // Items keep table order, and the initial text is set as edit text, so it need not be one
        // of the items.
        QComboBox* box = Fields::comboBox(form, id, items, spec.maxBytes);
        if (spec.initial)
            box->setEditText(str(spec.initial));
        return box;
    }
    case FieldKind::Decimal:
    case FieldKind::IntegerText:
        // Any text may be typed (a point, a sign); reading judges it.
        return Fields::textEdit(form, id, 0, str(spec.initial));
    case FieldKind::Date:
        // A date picker ignores spec.initial and starts on today.
        return Fields::datePicker(form, id);
    case FieldKind::Password: {
        QLineEdit* edit = Fields::textEdit(form, id, spec.maxBytes, str(spec.initial));
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case FieldKind::Text:
        break;
    }
    return Fields::textEdit(form, id, spec.maxBytes, str(spec.initial));
}

} // namespace

// Each Field keeps a pointer into the table, and a FieldTable is only a span over it, so the
// table's storage must outlive this FieldSet.
FieldSet::FieldSet(QWidget* form, FieldTable table) {
    m_fields.reserve(qsizetype(table.size()));
    for (const FieldSpec& spec : table)
        m_fields.append({&spec, makeControl(form, spec)});
}

void FieldSet::placeIn(FieldGrid& grid) const {
    for (const Field& f : m_fields)
        grid.add(str(f.spec->label), f.control);
}

std::optional<Row> FieldSet::read() const {
    Row row;
    for (const Field& f : m_fields) {
        const FieldSpec& spec = *f.spec;
        const QString column = str(spec.column);
        // IntegerText is read by readInt exactly like Integer, so a typed "-3" is accepted, while
        // a digits edit could never hold it.
        if (spec.kind == FieldKind::Integer || spec.kind == FieldKind::IntegerText) {
            int value = 0;
            // On the first refusal the method returns at once, so later fields are not read and
            // only one message shows.
            if (!Fields::readInt(static_cast<QLineEdit*>(f.control), value))
                return std::nullopt;
            row.set(column, value);
        } else if (spec.kind == FieldKind::Number || spec.kind == FieldKind::Decimal) {
            auto* edit = static_cast<QLineEdit*>(f.control);
            double value = 0;
            // With a readRange of {0, 100}, "120" is refused; without one, any finite number
            // passes.
            const bool ok = spec.readRange ? Fields::readDouble(edit, value, spec.readRange->min, spec.readRange->max)
                                           : Fields::readDouble(edit, value);
            if (!ok)
                return std::nullopt;
            row.set(column, value);
        } else {
            // Text, Password, Choice and Date are read through text(), so a Date column gets
            // yyyy-MM-dd text.
            row.set(column, text(spec.id));
        }
    }
    return row;
}

bool FieldSet::check(const Row& row) const {
    for (const Field& f : m_fields) {
        // Fields are tested in table order, so the message shown is the one for the earliest
        // failing field.
        if (const std::optional<QString> message = failure(f.spec->columnRule(), row)) {
            refuse(*message);
            return false;
        }
    }
    return true;
}

std::optional<Row> FieldSet::readChecked() const {
    std::optional<Row> row = read();
    // When read() fails, the checks are skipped, so the user sees only the read's message.
    if (row && !check(*row))
        row.reset();
    return row;
}

void FieldSet::show(const Row& row) const {
    for (const Field& f : m_fields) {
        const QString column = str(f.spec->column);
        // Columns the row lacks leave their fields untouched, so a partial row updates only part
        // of the form.
        if (!row.has(column))
            continue;
        const QString value = row.text(column);
        if (auto* box = qobject_cast<QComboBox*>(f.control))
            box->setEditText(value);
        else if (auto* picker = qobject_cast<QDateEdit*>(f.control))
            picker->setDate(DateText::isDateText(value) ? DateText::toDate(value) : QDate::currentDate());
        else
            static_cast<QLineEdit*>(f.control)->setText(value);
    }
}

// Builds a row with the same columns, all empty, and shows it. A date field among them gets today,
// because empty text is no date text.
void FieldSet::clear(const Row& row) const {
    Row empty;
    for (const auto& cell : row)
        empty.set(cell.first, QString());
    show(empty);
}

void FieldSet::clear() const {
    for (const Field& f : m_fields) {
        if (auto* box = qobject_cast<QComboBox*>(f.control))
            box->setEditText(QString());
        else if (auto* picker = qobject_cast<QDateEdit*>(f.control))
            picker->setDate(QDate::currentDate());
        else
            static_cast<QLineEdit*>(f.control)->setText(
                f.spec->kind == FieldKind::Integer || f.spec->kind == FieldKind::Number ? QStringLiteral("0")
                                                                                        : QString());
    }
}

void FieldSet::setReadOnly(std::initializer_list<const char16_t*> ids, bool readOnly) const {
    for (const char16_t* id : ids) {
        QLineEdit* line = edit(id);
        line->setReadOnly(readOnly);
        QPalette palette = line->palette();
        // A read-only edit takes the window colour as its background.
        palette.setColor(QPalette::Base, readOnly ? palette.color(QPalette::Window) : palette.color(QPalette::Base));
        line->setPalette(palette);
    }
}

const FieldSet::Field& FieldSet::field(const char16_t* id) const {
    const QString name = str(id);
    for (const Field& f : m_fields)
        if (f.control->objectName() == name)
            return f;
    // An unknown id is a programming error: qFatal ends the program and names the id.
    qFatal("no field %s", qUtf8Printable(name));
}

QWidget* FieldSet::control(const char16_t* id) const {
    return field(id).control;
}

QLineEdit* FieldSet::edit(const char16_t* id) const {
    return qobject_cast<QLineEdit*>(control(id));
}

QString FieldSet::text(const char16_t* id) const {
    QWidget* widget = control(id);
    // The current text counts typed text as well as a picked item.
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return box->currentText();
    if (auto* picker = qobject_cast<QDateEdit*>(widget))
        return DateText::fromDate(picker->date());
    return static_cast<QLineEdit*>(widget)->text();
}

} // namespace zorv

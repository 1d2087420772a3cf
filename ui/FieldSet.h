#pragma once

#include "data/Row.h"
#include "ui/FieldSpec.h"

#include <QList>

#include <initializer_list>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

namespace zorv {

class FieldGrid;

// The controls of a field table, made on a form. It reads them into a row of
// column/value pairs, runs the table's checks in order and shows rows.
class FieldSet {
public:
    FieldSet(QWidget* form, FieldTable table);

    // Label and control of every field, in table order.
    void placeIn(FieldGrid& grid) const;

    // The fields as a row. Numbers are read first, in table order: the first that is no
    // number (or lies outside its read range) shows the toolkit-style message, takes the
    // focus, and nothing is returned.
    std::optional<Row> read() const;
    // Runs the required and rule checks in table order; the first that fails shows its
    // message (OK, question icon) and false is returned.
    bool check(const Row& row) const;
    // read() and check() together.
    std::optional<Row> readChecked() const;

    // Sets every field whose column the row has; numbers in list text (880, 12.5). A
    // date text not in the yyyy-MM-dd layout, or naming no date, sets today's date.
    void show(const Row& row) const;
    // Empties every field: texts and drop-down boxes empty, numbers 0, dates today.
    void clear() const;
    // Shows an empty text in every field whose column the row has.
    void clear(const Row& row) const;
    // Building and room may then only be set by the form; greyed like a read-only box.
    void setReadOnly(std::initializer_list<const char16_t*> ids, bool readOnly) const;

    QWidget* control(const char16_t* id) const;
    QLineEdit* edit(const char16_t* id) const;
    // The text of an edit or drop-down box, the date text of a picker.
    QString text(const char16_t* id) const;

private:
    struct Field {
        const FieldSpec* spec;
        QWidget* control;
    };
    const Field& field(const char16_t* id) const;

    QList<Field> m_fields;
};

} // namespace zorv

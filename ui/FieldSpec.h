#pragma once

#include "data/TextLimit.h"
#include "register/ColumnRule.h"

#include <optional>
#include <span>

namespace zorv {

// What a field holds and how it is read into its column.
enum class FieldKind {
    Text,        // an edit limited to maxBytes; read as text
    Password,    // a text edit that hides what is typed
    Integer,     // a digits-only edit; read as a whole number (toolkit-style message when it is not one)
    IntegerText, // an edit that takes any text; read as a whole number, sign included, like Integer
    Number,      // a digits-only edit; read as a number
    Decimal,     // an edit that takes any text; read as a number (2.5)
    Choice,      // an editable drop-down box with items; read by its text, typed or picked
    Date,        // a date picker; read as date text (2005-09-01)
};

// The toolkit-style range a number must lie in to be read at all.
struct ReadRange {
    double min;
    double max;
};

// One field of a form. A form lists its fields in one table; the controls, their place,
// the row they read into, the checks and what the form shows all come from it.
struct FieldSpec {
    const char16_t* id;               // the control id, also its objectName
    const char16_t* label;            // exactly as shown, blanks included
    const char16_t* column = nullptr; // the column the field reads into and shows
    FieldKind kind = FieldKind::Text;
    const char16_t* required = nullptr; // the message when empty (a number: when 0)
    NumberRule rule{};                  // tested after `required`
    const char16_t* initial = nullptr;
    int maxBytes = TextLimit::DefaultFieldBytes; // text and drop-down boxes; 0: no limit
    std::span<const char16_t* const> items{};    // drop-down items, in order
    std::optional<ReadRange> readRange{};        // numbers only

    // What the register requires of the field's column.
    constexpr ColumnRule columnRule() const {
        const ColumnType type = kind == FieldKind::Date ? ColumnType::Date
                                : kind == FieldKind::Text || kind == FieldKind::Password || kind == FieldKind::Choice
                                    ? ColumnType::Text
                                    : ColumnType::Number;
        return {.column = column, .type = type, .required = required, .rule = rule, .maxBytes = maxBytes};
    }
};

// A field whose column, required message, number rule and byte limit are the register's
// rule for its column: the form adds how it shows (id, label, kind, initial content).
constexpr FieldSpec withRule(const ColumnRule& rule, FieldSpec field) {
    field.column = rule.column;
    field.required = rule.required;
    field.rule = rule.rule;
    field.maxBytes = rule.maxBytes;
    return field;
}

using FieldTable = std::span<const FieldSpec>;

} // namespace zorv

/*
 * Checks a row against a field table without any widgets. firstFailure walks the table in order
 * and stops at the first empty required value or failing rule. firstOverlong stops at the first
 * text value too long for its field.
 */
#include "ui/common/RowCheck.h"

using namespace Qt::StringLiterals;

namespace zorv {

std::optional<QString> firstFailure(FieldTable table, const Row& row) {
    for (const FieldSpec& spec : table) {
        const Value value = row.value(QString::fromUtf16(spec.column));
        // `spec.required` is both the flag and the message: a non-null pointer marks the field as
        // required, and its text is what gets returned.
        if (spec.required && value.isBlank())
            return QString::fromUtf16(spec.required);
        // A rule runs only when it has a validator, and it sees the value converted to a double.
        if (spec.rule.valid && !spec.rule.valid(value.toDouble()))
            return QString::fromUtf16(spec.rule.message);
    }
    return std::nullopt;
}

std::optional<QString> firstOverlong(FieldTable table, const Row& row) {
    for (const FieldSpec& spec : table) {
        // Only text-like kinds are length-checked, and a maxBytes of 0 means no limit.
        const bool text = spec.kind == FieldKind::Text || spec.kind == FieldKind::Password || spec.kind == FieldKind::Choice;
        const QString column = QString::fromUtf16(spec.column);
        if (text && spec.maxBytes > 0 && !TextLimit::fits(row.text(column), spec.maxBytes))
            return u"%1不能超过%2个字节！"_s.arg(column).arg(spec.maxBytes);
    }
    return std::nullopt;
}

} // namespace zorv

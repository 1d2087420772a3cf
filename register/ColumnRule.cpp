/*
 * Checks rows against tables of column rules. `failure()` tests one column's required message,
 * then its number rule. `firstFailure()` stops at the first rule that fails, in table order.
 * `firstOverlong()` separately checks texts against their byte limits.
 */
#include "register/ColumnRule.h"

using namespace Qt::StringLiterals;

namespace zorv {

std::optional<QString> failure(const ColumnRule& rule, const Row& row) {
    const Value value = row.value(QString::fromUtf16(rule.column));
    if (rule.required && value.isBlank())
        return QString::fromUtf16(rule.required);
    // Reached only when `required` passed or is unset.
    if (rule.rule.valid && !rule.rule.valid(value.toDouble()))
        return QString::fromUtf16(rule.rule.message);
    return std::nullopt;
}

std::optional<QString> firstFailure(RuleTable table, const Row& row) {
    for (const ColumnRule& rule : table)
        if (std::optional<QString> message = failure(rule, row))
            return message;
    return std::nullopt;
}

std::optional<QString> firstOverlong(RuleTable table, const Row& row) {
    for (const ColumnRule& rule : table) {
        const QString column = QString::fromUtf16(rule.column);
        // Number and Date columns, and texts with a limit of 0, are never checked.
        if (rule.type == ColumnType::Text && rule.maxBytes > 0 && !TextLimit::fits(row.text(column), rule.maxBytes))
            return u"%1不能超过%2个字节！"_s.arg(column).arg(rule.maxBytes);
    }
    return std::nullopt;
}

} // namespace zorv

#pragma once

#include "data/Row.h"
#include "data/TextLimit.h"

#include <optional>
#include <span>
#include <string_view>

namespace zorv {

// A further test of a number once it is not empty: valid when the test returns true.
struct NumberRule {
    bool (*valid)(double) = nullptr;
    const char16_t* message = nullptr;
};

// What a column holds: texts are bound by a byte limit, numbers are read as numbers.
enum class ColumnType { Text, Number, Date };

// What a column of a row must hold before the register takes it: the register's own
// statement of a field, whatever shows it.
struct ColumnRule {
    const char16_t* column = nullptr;
    ColumnType type = ColumnType::Text;
    const char16_t* required = nullptr;          // the message when empty (a number: when 0)
    NumberRule rule{};                           // tested after `required`
    int maxBytes = TextLimit::DefaultFieldBytes; // texts only; 0: no limit
};

using RuleTable = std::span<const ColumnRule>;

// The rule of a column in a table, at compile time where the table is constant.
constexpr const ColumnRule& ruleOf(RuleTable table, std::u16string_view column) {
    for (const ColumnRule& rule : table)
        if (std::u16string_view(rule.column) == column)
            return rule;
    throw "no rule for the column"; // a constant expression fails to compile here
}

// The required and number checks of one column: the message when the row fails them.
std::optional<QString> failure(const ColumnRule& rule, const Row& row);

// The same for each rule, in table order: the message of the first that fails, none when
// the row passes.
std::optional<QString> firstFailure(RuleTable table, const Row& row);

// For rows that come from elsewhere than a form's fields (a file): the first text longer
// than its field could hold, as "<column>不能超过<n>个字节！"; none when every text fits.
std::optional<QString> firstOverlong(RuleTable table, const Row& row);

} // namespace zorv

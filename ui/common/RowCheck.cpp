#include "ui/common/RowCheck.h"

namespace zorv {

std::optional<QString> firstFailure(FieldTable table, const Row& row) {
    for (const FieldSpec& spec : table) {
        const Value value = row.value(QString::fromUtf16(spec.column));
        if (spec.required && value.isBlank())
            return QString::fromUtf16(spec.required);
        if (spec.rule.valid && !spec.rule.valid(value.toDouble()))
            return QString::fromUtf16(spec.rule.message);
    }
    return std::nullopt;
}

} // namespace zorv

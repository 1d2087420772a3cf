#include "data/Amount.h"

#include "data/Value.h"

#include <cmath>

namespace zorv::Amount {

namespace {
constexpr double Scale = 1e6;
} // namespace

double denoised(double amount) {
    // Beyond 2^53 / Scale the scaled value has no fraction left to round.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9e9)
        return amount;
    return std::round(amount * Scale) / Scale;
}

QString text(double amount) {
    return Value(denoised(amount)).toText();
}

QString text(const Value& value) {
    return value.isDouble() ? text(value.toDouble()) : value.toText();
}

QString fixed(double amount, int width) {
    return QString::asprintf("%*.2f", width, denoised(amount));
}

} // namespace zorv::Amount

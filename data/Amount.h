#pragma once

#include <QString>

// Amounts (charges, uses, prices) are computed and stored as doubles; what the user reads
// of them never carries the binary error of the arithmetic (0.1 + 0.2 reads 0.3).
namespace zorv {
class Value;
}

namespace zorv::Amount {

// The amount rounded to the millionth: far below any price, charge or meter unit, far
// above the error that sums and products of such amounts gather.
double denoised(double amount);
// The list text of an amount: the value text (880, 12.5) of the denoised amount.
QString text(double amount);
// The list text of a value: amounts (doubles) as text() shows them, the rest unchanged.
QString text(const Value& value);
// Two decimals at least `width` characters wide, as "%4.2f" and "%5.2f" print them.
QString fixed(double amount, int width);
// The amount in Chinese capital numerals as receipts write it, rounded to the fen:
// 壹佰元零伍角, 壹仟零肆元整, 伍分; "零元整" for nothing, "负" before a negative amount.
QString capital(double amount);

} // namespace zorv::Amount

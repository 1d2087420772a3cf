#pragma once

#include <QString>

namespace zorv::TextLimit {

// The length of the text in GB18030 bytes (the same as GBK for GBK text): ASCII
// counts 1, Chinese characters 2, characters outside GBK 4.
int byteLength(const QString& text);
bool fits(const QString& text, int maxBytes);

// Most text fields of the forms.
inline constexpr int DefaultFieldBytes = 20;

} // namespace zorv::TextLimit

/*
 * Counts a text's GB18030 bytes with a thread-local encoder, and falls back to a per-character
 * estimate when the codec is missing or encoding fails.
 */
#include "data/TextLimit.h"

#include <QStringEncoder>

namespace zorv::TextLimit {

int byteLength(const QString& text) {
    static thread_local QStringEncoder encoder("GB18030");
    if (encoder.isValid()) {
        const QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError())
            return static_cast<int>(bytes.size());
        // Clears the error so the next call on this thread encodes afresh; this text is then
        // estimated.
        encoder.resetState();
    }
    // Without a GB18030 codec: ASCII 1, other BMP characters 2, the rest 4.
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            n += 4;
            ++i;
        } else {
            n += c.unicode() < 0x80 ? 1 : 2;
        }
    }
    return n;
}

bool fits(const QString& text, int maxBytes) {
    return byteLength(text) <= maxBytes;
}

} // namespace zorv::TextLimit

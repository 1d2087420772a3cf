/*
 * Writes dates as zero-padded yyyy-MM-dd and reads them back by fixed character positions.
 */
#include "data/DateText.h"

namespace zorv::DateText {

QString fromDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

namespace {
// The leading decimal digits of a slice, as atoi reads them.
int leadingNumber(QStringView slice) {
    int value = 0;
    // Stops at the first non-digit, so "7x" gives 7, and "" or "x7" gives 0.
    for (const QChar c : slice) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
} // namespace

Parts parts(const QString& text) {
    const QStringView v(text);
    return {leadingNumber(v.mid(0, 4)), leadingNumber(v.mid(5, 2)), leadingNumber(v.mid(8, 2))};
}

QDate toDate(const QString& text) {
    const Parts p = parts(text);
    return QDate(p.year, p.month, p.day);
}

bool isDateText(const QString& text) {
    const QDate date = toDate(text);
    // The round trip rejects "2004-3-05": it reads as a valid 2004-03-05 but differs from the
    // written text.
    return date.isValid() && fromDate(date) == text;
}

} // namespace zorv::DateText

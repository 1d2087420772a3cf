#pragma once

#include <QDate>
#include <QString>

namespace zorv::DateText {

// A picked date as stored and compared: "2004-03-05".
QString fromDate(const QDate& date);

struct Parts {
    int year = 0;
    int month = 0;
    int day = 0;
};
// Year, month and day read back from character positions 1-4, 6-7 and 9-10,
// each as the leading digits of its slice (0 when there are none).
Parts parts(const QString& text);
// The date of parts(); invalid when the parts name no date.
QDate toDate(const QString& text);
// True for a text as fromDate() writes it: yyyy-MM-dd, naming a date.
bool isDateText(const QString& text);

} // namespace zorv::DateText

#pragma once

#include "data/DateText.h"

#include <QList>
#include <QString>

namespace zorv {
class Connection;
}

namespace zorv::fees {

enum class Utility { Water, Power };

// Whether a reading date lies between start and end, both included, comparing year,
// month and day as whole numbers in that order.
bool inRange(const DateText::Parts& start, const DateText::Parts& end, const DateText::Parts& date);

// One bill of the range: its date text, its use and the part of it over the standard.
struct UseOn {
    QString date;
    double use = 0;
    double excess = 0;
};

struct Usage {
    double total = 0;      // use over the range
    double excess = 0;     // use over the standard over the range
    QList<UseOn> readings; // the room's bills in the range, by date
};

// The room's use of one utility between two date texts, both included. A bill's date
// is judged by its character positions (year 1-4, month 6-7, day 9-10), as typed
// text that is not a well-formed date would be. Run inside an action: a room without
// any bill is refused.
Usage usage(Connection& db, const QString& building, const QString& room, const QString& start, const QString& end,
            Utility utility);

} // namespace zorv::fees

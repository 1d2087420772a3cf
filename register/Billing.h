#pragma once

#include <QString>

namespace zorv {
class Connection;
}

namespace zorv::fees {

// What is typed for a bill: the room, the reading date as date text, the new readings.
struct Reading {
    QString building;
    QString room;
    QString date;
    double water = 0;
    double power = 0;
};

// What a bill charged, from the previous readings (the room's meter bases) to these.
struct Bill {
    double waterBase = 0;
    double powerBase = 0;
    double waterFee = 0;
    double powerFee = 0;
    double total = 0;
};

// Bills the reading, run inside an action: refusals throw Refusal before anything is
// written; then the bill is stored, the room's meter bases move to the readings and,
// when a use exceeds its standard, the excess and its charge are stored.
Bill bill(Connection& db, const Reading& reading);

} // namespace zorv::fees

#pragma once

#include "data/Row.h"

namespace zorv {

class Connection;

// A check-out ends a residence. `leaving` holds the typed 学号, 姓名, 迁出日期 and 迁出原因.
namespace checkout {

// What a check-out asks about before it writes anything.
struct Findings {
    bool privateRepairs = false; // the student has private repair records
    bool roomRepairs = false;    // the student's room has public repair records
    bool kept = false;           // a checked-out record of the student exists
    qint64 records = 0;          // the rows a check-out removes: the resident's and their records
};

// Reads only. Refused (Refusal) when no resident has the number and name.
Findings look(Connection& db, const Row& leaving);

// The writes, inside an action: the resident row goes (copied into StudentQian when
// `keepRecord`), with the student's private repairs, transfers and violations; the room
// counts one resident fewer, and a room left empty that was filled through check-in
// loses its bills and public repairs. Refused, with nothing written, when the resident
// is gone or (keeping a record) a checked-out record of the student exists.
void checkOut(Connection& db, const Row& leaving, bool keepRecord);

// The refusal of a second kept record, shown in a Yes/No box whatever is answered.
QString keptTwiceText();

} // namespace checkout
} // namespace zorv

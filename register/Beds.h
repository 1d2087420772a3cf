#pragma once

#include <QString>

namespace zorv {

class Connection;
class Recordset;
class Value;

// The rules by which a student takes a bed, shared by check-in and transfer, and the
// count of a room's residents. Run inside an action: a refusal throws Refusal.
namespace residence {

// The room's NumRoom row, opened on `counts`; refused when the room is not registered.
void openRegisteredRoom(Recordset& counts, const QString& building, const QString& room);
// Refused when a resident already names the bed.
void refuseTakenBed(Connection& db, const QString& building, const QString& room, const Value& bed);
// Refused when the room's residents reach its capacity (also when they exceed it).
void refuseFullRoom(const Recordset& counts);
// Adds `change` residents (negative: fewer) to the room's row and as many fewer vacancies; stored.
void countResidents(Recordset& counts, int change);

} // namespace residence
} // namespace zorv

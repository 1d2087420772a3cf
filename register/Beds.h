#pragma once

#include <QString>

#include <optional>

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
// Refused when the room is for one sex (男 or 女) and the student is of the other; other
// texts on either side are taken as they are.
void refuseOtherSex(const Recordset& counts, const QString& sex);
// Refused when the bed is named by a whole number outside 1..the room's capacity; beds
// named otherwise are taken as they are.
void refuseBedOutsideRoom(const Recordset& counts, const Value& bed);
// The bed's number when its name is a whole number.
std::optional<qint64> bedNumber(const QString& bed);
// Adds `change` residents (negative: fewer) to the room's row and as many fewer vacancies; stored.
void countResidents(Recordset& counts, int change);

} // namespace residence
} // namespace zorv

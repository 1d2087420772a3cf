#pragma once

#include "register/Records.h"

// The two kinds of repair record and the rules of registering one.
namespace zorv::repairs {

inline constexpr const char16_t* PublicKey[] = {u"栋号", u"房间号码", u"维修日期"};
// A room has at most one repair per day.
inline constexpr RecordKind Public{u"RepairPub", PublicKey};

inline constexpr const char16_t* PrivateKey[] = {u"学号", u"姓名", u"维修日期"};
// A student (number and name) has at most one repair per day.
inline constexpr RecordKind Private{u"RepairPri", PrivateKey};

// The amount a repair is valued at.
inline constexpr bool validAmount(double amount) {
    return amount > 0 && amount < 99999;
}

// Inside an action: stores a repair of a room's property (栋号, 房间号码, 维修日期 ...);
// refused when the room has one that day.
void registerPublic(Connection& db, const Row& repair);
// Inside an action: stores a repair of a student's property (学号, 姓名, 维修日期 ...);
// refused when the student has one that day.
void registerPrivate(Connection& db, const Row& repair);

} // namespace zorv::repairs

#pragma once

#include "ui/RecordEditor.h"

// What the three repair forms share: the two kinds of repair record, the compensation
// drop-down items and the amount a registration takes.
namespace zorv::repairs {

inline constexpr const char16_t* PublicKey[] = {u"栋号", u"房间号码", u"维修日期"};
// A room has at most one repair per day.
inline constexpr RecordKind Public{u"RepairPub", PublicKey};

inline constexpr const char16_t* PrivateKey[] = {u"学号", u"姓名", u"维修日期"};
// A student (number and name) has at most one repair per day.
inline constexpr RecordKind Private{u"RepairPri", PrivateKey};

// In code-page order, as the sorted box lists them.
inline constexpr const char16_t* Compensation[] = {u"否", u"是"};

inline constexpr bool validAmount(double amount) {
    return amount > 0 && amount < 99999;
}

} // namespace zorv::repairs

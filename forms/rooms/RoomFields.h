#pragma once

#include "ui/FieldSpec.h"
#include "ui/ResultList.h"

#include <array>

// What room entry and room maintenance share: the ten room fields and the room list.
namespace zorv::rooms {

// Control ids of the room fields; only the building's differs between the two forms.
namespace id {
inline constexpr const char16_t* Room = u"1015";
inline constexpr const char16_t* Phone = u"1016";
inline constexpr const char16_t* Gender = u"1011";
inline constexpr const char16_t* Capacity = u"1017";
inline constexpr const char16_t* Fee = u"1018";
inline constexpr const char16_t* PhonePort = u"1019";
inline constexpr const char16_t* NetPort = u"1020";
inline constexpr const char16_t* WaterBase = u"1021";
inline constexpr const char16_t* PowerBase = u"1022";
} // namespace id

enum class Use { Entry, Maintenance };

// The ten fields with entry's checks. Entry starts from a sample room and reads the fee
// within 0..999999; maintenance starts empty (numbers 0) with its building as 1002.
std::array<FieldSpec, 10> fields(Use use);
// The room list's ten columns; only the telephone header differs between the forms.
std::array<ListColumn, 10> listColumns(const char16_t* phoneHeader);
inline constexpr int ListWidth = 65;

} // namespace zorv::rooms

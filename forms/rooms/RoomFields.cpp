/*
 * Holds the room field table shared by room entry and maintenance. fields copies it and adjusts
 * the copy for each use. Entry keeps the sample initial values and gives the fee field a read
 * range. Maintenance moves the building field to id 1002 and resets the initials: numbers to 0,
 * the rest to none. listColumns gives the ten list columns in field order.
 */
#include "forms/rooms/RoomFields.h"

using namespace Qt::StringLiterals;

namespace zorv::rooms {

namespace {

constexpr const char16_t* Genders[] = {u"男", u"女"};

// The order matters, because fields reaches the building by index 0 and the fee by index 5.
constexpr std::array<FieldSpec, 10> Table{{
    {.id = u"1000", .label = u"栋       号：", .column = u"栋号", .required = u"请输入栋号！", .initial = u"1"},
    {.id = id::Room, .label = u"房间号码：", .column = u"房间号码", .required = u"请输入房间号码！", .initial = u"108"},
    {.id = id::Phone,
     .label = u"电话号码：",
     .column = u"电话号码",
     .required = u"请输入电话号码！",
     .initial = u"5186688"},
    {.id = id::Gender,
     .label = u"入住性别：",
     .column = u"入住性别",
     .kind = FieldKind::Choice,
     .required = u"请选择性别！",
     .maxBytes = 0,
     .items = Genders},
    {.id = id::Capacity,
     .label = u"可住人数：",
     .column = u"可住人数",
     .kind = FieldKind::Integer,
     .required = u"请正确输入房间的可住人数！",
     .rule = {[](double v) { return v >= 1 && v <= 66; }, u"请在可住人数中输入一个1到66之间的整数！"},
     .initial = u"8"},
    {.id = id::Fee,
     .label = u"住宿费用：",
     .column = u"住宿费用",
     .kind = FieldKind::Number,
     .rule = {[](double v) { return v > 0 && v < 999998; }, u"请在住宿费用中输入一个0到999998之间的整数！"},
     .initial = u"880"},
    {.id = id::PhonePort,
     .label = u"电话端口：",
     .column = u"电话端口",
     .required = u"请输房间的电话端口号！",
     .initial = u"1栋1026"},
    {.id = id::NetPort,
     .label = u"网线端口：",
     .column = u"网线端口",
     .required = u"请输入房间的网络端口号！",
     .initial = u"1栋2086"},
    {.id = id::WaterBase,
     .label = u"水表底数：",
     .column = u"水表底数",
     .kind = FieldKind::Number,
     .rule = {[](double v) { return v >= 0 && v < 999998; }, u"请在水表底数中输入一个0到999998之间的整数！"},
     .initial = u"56"},
    {.id = id::PowerBase,
     .label = u"电表底数：",
     .column = u"电表底数",
     .kind = FieldKind::Number,
     .rule = {[](double v) { return v >= 0 && v < 999998; }, u"请在电表底数中输入一个0到999998之间的整数！"},
     .initial = u"86"},
}};

} // namespace

std::array<FieldSpec, 10> fields(Use use) {
    std::array<FieldSpec, 10> table = Table;
    if (use == Use::Entry) {
        // Index 5 is 住宿费用; only entry reads the fee within 0..999999.
        table[5].readRange = ReadRange{0, 999999};
        return table;
    }
    table[0].id = u"1002";
    for (FieldSpec& field : table)
        field.initial = field.kind == FieldKind::Integer || field.kind == FieldKind::Number ? u"0" : nullptr;
    return table;
}

std::array<ListColumn, 10> listColumns(const char16_t* phoneHeader) {
    // The building column has width 50 and the telephone column 90 under the caller's header; the
    // rest carry only their column name.
    return {{{u"栋号", u"栋  号", 50},
             {u"房间号码"},
             {u"电话号码", phoneHeader, 90},
             {u"入住性别"},
             {u"可住人数"},
             {u"住宿费用"},
             {u"电话端口"},
             {u"网线端口"},
             {u"水表底数"},
             {u"电表底数"}}};
}

} // namespace zorv::rooms

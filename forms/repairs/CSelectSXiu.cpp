/*
 * The private repair-records form is only a description handed to RepairRecords: student repair
 * fields, list columns, the repairs::Private kind, its own texts and button ids. A query needs a
 * student number, and the description names the further fields that narrow it and the columns a
 * save needs.
 */
#include "forms/repairs/CSelectSXiu.h"

#include "forms/repairs/Repairs.h"

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CSelectSXiu::Id;

constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学  号：", .column = u"学号"},
    {.id = Id::Name, .label = u"姓  名：", .column = u"姓名"},
    {.id = Id::Date, .label = u"维修日期：", .column = u"维修日期", .kind = FieldKind::Date},
    {.id = Id::Item, .label = u"维修物品：", .column = u"维修物品"},
    {.id = Id::Year, .label = u"年  度：", .column = u"年度"},
    {.id = Id::Amount, .label = u"折算金额：", .column = u"折算金额", .kind = FieldKind::Number, .initial = u"0"},
    {.id = Id::Compensation,
     .label = u"是否赔偿：",
     .column = u"是否赔偿",
     .kind = FieldKind::Choice,
     .items = repairs::Compensation},
};

constexpr ListColumn Columns[] = {
    {u"学号", u"   学号"}, {u"姓名"},    {u"维修日期"}, {u"维修物品", nullptr, 160}, {u"年度"},
    {u"折算金额"},         {u"是否赔偿"}};

// The student number is the required condition, so it is not listed here. Date, item and amount
// never narrow a query.
constexpr const char16_t* Conditions[] = {u"姓名", u"年度", u"是否赔偿"};
// Date and amount are not required to save; the amount starts at 0.
constexpr const char16_t* SaveRequired[] = {u"学号", u"姓名", u"维修物品", u"年度", u"是否赔偿"};

const RepairRecordsDescription Description{
    .groupCaption = u"私有财产维修记录查询",
    .fields = Table,
    .columns = Columns,
    .kind = repairs::Private,
    .pickToDelete = u"请您选中要删除的记录，然后再操作！",
    .askModify =
        [](const Row& listed) {
            // %1 is the listed row's student number and %2 its name.
            return u"您确定要修改学号为%1的%2同学的维修记录信息吗？"_s.arg(listed.text(u"学号"_s),
                                                                           listed.text(u"姓名"_s));
        },
    .askDelete = [](const Row&) { return u"您确定要删除此条维修记录吗？"_s; },
    .queryRequired = u"学号",
    .queryRequiredMessage = u"请您输入您要查询的记录的学号！",
    .queryConditions = Conditions,
    .saveRequired = SaveRequired,
    .ids = {.list = Id::List, .query = Id::Query, .save = Id::Save, .modify = Id::Modify, .remove = Id::Delete},
};

} // namespace

// Everything but the description comes from RepairRecords.
CSelectSXiu::CSelectSXiu(Connection& db, QWidget* parent) : RepairRecords(db, Description, parent) {}

} // namespace zorv

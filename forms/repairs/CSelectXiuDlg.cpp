/*
 * The public repair-records form is a description handed to RepairRecords: building repair fields,
 * list columns, the repairs::Public kind, its confirmation texts and button ids. A query needs a
 * building and is narrowed by room, responsible person and compensation when filled. A save needs
 * five columns filled.
 */
#include "forms/repairs/CSelectXiuDlg.h"

#include "forms/repairs/Repairs.h"

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CSelectXiuDlg::Id;

constexpr FieldSpec Table[] = {
    {.id = Id::Building, .label = u"栋  号：*", .column = u"栋号"},
    {.id = Id::Room, .label = u"房间号码：", .column = u"房间号码"},
    {.id = Id::Date, .label = u"维修日期：", .column = u"维修日期", .kind = FieldKind::Date},
    {.id = Id::Item, .label = u"维修物品：", .column = u"维修物品"},
    {.id = Id::Responsible, .label = u"责任人：", .column = u"责任人"},
    {.id = Id::Amount, .label = u"折算金额：", .column = u"折算金额", .kind = FieldKind::Number, .initial = u"0"},
    {.id = Id::Compensation,
     .label = u"是否赔偿：",
     .column = u"是否赔偿",
     .kind = FieldKind::Choice,
     .items = repairs::Compensation},
};

constexpr ListColumn Columns[] = {{u"栋号", u"   栋号"}, {u"房间号码", u"房间号"},
                                  {u"维修日期"},         {u"维修物品", nullptr, 160},
                                  {u"责任人"},           {u"折算金额"},
                                  {u"是否赔偿"}};

// The building is the required condition and is not repeated here. Date, item and amount never
// narrow a query.
constexpr const char16_t* Conditions[] = {u"房间号码", u"责任人", u"是否赔偿"};
constexpr const char16_t* SaveRequired[] = {u"栋号", u"房间号码", u"维修物品", u"责任人", u"是否赔偿"};

// Both confirmations share one template. For example, the verb 删除 with listed building 3 and room
// 201 gives 您确定要删除3栋201房间的维修记录信息吗？
QString askAbout(const char16_t* verb, const Row& listed) {
    return u"您确定要%1%2栋%3房间的维修记录信息吗？"_s.arg(QString::fromUtf16(verb), listed.text(u"栋号"_s),
                                                           listed.text(u"房间号码"_s));
}

// A namespace-scope object, so it outlives the form that keeps a reference to it.
const RepairRecordsDescription Description{
    .groupCaption = u"公有财产维修记录查询",
    .fields = Table,
    .columns = Columns,
    .kind = repairs::Public,
    .pickToDelete = u"请您选中要修改的房间，然后再操作！",
    .askModify = [](const Row& listed) { return askAbout(u"修改", listed); },
    .askDelete = [](const Row& listed) { return askAbout(u"删除", listed); },
    .queryRequired = u"栋号",
    .queryRequiredMessage = u"请您输入您要查询的记录的栋号！",
    .queryConditions = Conditions,
    .saveRequired = SaveRequired,
    .ids = {.list = Id::List, .query = Id::Query, .save = Id::Save, .modify = Id::Modify, .remove = Id::Delete},
};

} // namespace

// All behaviour comes from RepairRecords and the description.
CSelectXiuDlg::CSelectXiuDlg(Connection& db, QWidget* parent) : RepairRecords(db, Description, parent) {}

} // namespace zorv

/*
 * Builds the repair registration form from two independent halves, public and private. Each half
 * has its own FieldSet, register button and ResultList. A click passes that half's fields, its
 * store function from repairs and its list to registerRepair. registerRepair reads the fields with
 * their checks, stores the row inside runAction, and appends it to the list only when the store is
 * Done.
 */
#include "forms/repairs/CWeixiuDlg.h"

#include "forms/repairs/Repairs.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CWeixiuDlg::Id;

// Shared by both halves' amount rule.
constexpr const char16_t* AmountMessage = u"请您正确输入要维修物品的折算金额！";
// Compensation is required in both halves with the same message.
constexpr const char16_t* CompensationMessage = u"请您输入要登记的维修物品是否赔偿！";

// Date is the only field with neither a required message nor a rule. Amount has a rule but no
// required message.
constexpr FieldSpec PublicTable[] = {
    {.id = Id::Building, .label = u"栋  号：", .column = u"栋号", .required = u"请您输入要登记物品维修的栋号！"},
    {.id = Id::Room, .label = u"房间号码：", .column = u"房间号码", .required = u"请您输入要登记物品维修的房间号码！"},
    {.id = Id::PublicDate, .label = u"维修日期：", .column = u"维修日期", .kind = FieldKind::Date},
    {.id = Id::PublicItem,
     .label = u"维修物品：",
     .column = u"维修物品",
     .required = u"请您输入要登记的维修物品名称！"},
    {.id = Id::Responsible, .label = u"责任人：", .column = u"责任人", .required = u"请您输入维修物品的责任人！"},
    {.id = Id::PublicAmount,
     .label = u"折算金额：",
     .column = u"折算金额",
     .kind = FieldKind::Number,
     .rule = {repairs::validAmount, AmountMessage},
     .initial = u"0"},
    {.id = Id::PublicCompensation,
     .label = u"是否赔偿：",
     .column = u"是否赔偿",
     .kind = FieldKind::Choice,
     .required = CompensationMessage,
     .items = repairs::Compensation},
};

// Same shape as PublicTable, with student number, name and year in place of building, room and
// responsible person.
constexpr FieldSpec PrivateTable[] = {
    {.id = Id::StudentNo, .label = u"学  号：", .column = u"学号", .required = u"请您输入要登记物品维修的学号！"},
    {.id = Id::Name, .label = u"姓    名：", .column = u"姓名", .required = u"请您输入要登记物品维修的姓名！"},
    {.id = Id::PrivateDate, .label = u"维修日期：", .column = u"维修日期", .kind = FieldKind::Date},
    {.id = Id::PrivateItem,
     .label = u"维修物品：",
     .column = u"维修物品",
     .required = u"请您输入要登记的维修物品名称！"},
    {.id = Id::Year, .label = u"年  度：", .column = u"年度", .required = u"请您输入要登记物品维修的年度！"},
    {.id = Id::PrivateAmount,
     .label = u"折算金额：",
     .column = u"折算金额",
     .kind = FieldKind::Number,
     .rule = {repairs::validAmount, AmountMessage},
     .initial = u"0"},
    {.id = Id::PrivateCompensation,
     .label = u"是否赔偿：",
     .column = u"是否赔偿",
     .kind = FieldKind::Choice,
     .required = CompensationMessage,
     .items = repairs::Compensation},
};

// Each half's columns follow its table's field order, so an appended row lines up with the
// headers.
constexpr ListColumn PublicColumns[] = {{u"栋号", u"栋  号"}, {u"房间号码"}, {u"维修日期"}, {u"维修物品"},
                                        {u"责任人"},          {u"折算金额"}, {u"是否赔偿"}};
constexpr ListColumn PrivateColumns[] = {{u"学号", u"学 号"}, {u"姓名", u"姓 名"}, {u"维修日期", nullptr, 100},
                                         {u"维修物品"},       {u"年度"},           {u"折算金额"},
                                         {u"是否赔偿"}};

// One registration group: its fields on two lines with the button, its list under them.
QGroupBox* group(QWidget* form, const QString& caption, const FieldSet& fields, QPushButton* button, ResultList* list) {
    auto* box = new QGroupBox(caption, form);
    auto* grid = new FieldGrid(4);
    fields.placeIn(*grid);
    // rowCount() - 1 is the last line that placeIn filled, so this call must come after placeIn.
    grid->addWidget(button, grid->rowCount() - 1, 9, 1, 2); // the fourth pair of the last line
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(grid);
    layout->addWidget(list, 1);
    return box;
}

} // namespace

CWeixiuDlg::CWeixiuDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_public(this, PublicTable), m_private(this, PrivateTable),
      m_publicList(new ResultList(this, Id::PublicList)), m_privateList(new ResultList(this, Id::PrivateList)) {
    m_publicList->setColumns(PublicColumns, 94);
    m_privateList->setColumns(PrivateColumns, 95);

    QPushButton* registerPublic = Fields::button(this, Id::RegisterPublic, u"登    记"_s);
    QPushButton* registerPrivate = Fields::button(this, Id::RegisterPrivate, u"登    记"_s);
    connect(registerPublic, &QPushButton::clicked, this,
            [this] { registerRepair(m_public, repairs::registerPublic, *m_publicList); });
    connect(registerPrivate, &QPushButton::clicked, this,
            [this] { registerRepair(m_private, repairs::registerPrivate, *m_privateList); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(this, u"公有财产维修登记"_s, m_public, registerPublic, m_publicList));
    layout->addWidget(group(this, u"私有财产维修登记"_s, m_private, registerPrivate, m_privateList));
}

void CWeixiuDlg::registerRepair(const FieldSet& fields, void (*store)(Connection&, const Row&), ResultList& list) {
    // readChecked applies the tables' required messages and amount rule before anything is stored.
    const std::optional<Row> repair = fields.readChecked();
    // The fields keep their contents: the same repair may follow for another day.
    if (repair && runAction([&] { store(db(), *repair); }) == Outcome::Done)
        list.appendRow(*repair);
}

} // namespace zorv

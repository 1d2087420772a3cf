/*
 * Lists the transfer records kept in ExchangeRoom for whichever of student number, name and former
 * building is filled in. onQuery reads the three fields, empties the result list, refuses when
 * none is filled, then fills the list from ExchangeRoom with the filled conditions. The fields are
 * cleared only after a query that completed.
 */
#include "forms/residence/CTiaoFangDlg.h"

#include "data/FilledConditions.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListQuery.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CTiaoFangDlg::Id;

// Each .column is the key of its value in the Row that m_fields reads, so the Conditions names
// below must match these three.
constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学    号：", .column = u"学号"},
    {.id = Id::Name, .label = u"姓    名：", .column = u"姓名"},
    {.id = Id::FormerBuilding, .label = u"原栋号：", .column = u"原栋号"},
};

// The query's conditions, one of them needed.
constexpr const char16_t* Conditions[] = {u"学号", u"姓名", u"原栋号"};

constexpr ListColumn Columns[] = {
    {u"学号", nullptr, 99}, {u"姓名"},   {u"性别"},     {u"年制"},     {u"年度"},   {u"班级"},     {u"所属学院"},
    {u"调换日期"},          {u"原栋号"}, {u"原房间号"}, {u"原床位号"}, {u"现栋号"}, {u"现房间号"}, {u"现床位号"},
};

} // namespace

CTiaoFangDlg::CTiaoFangDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_moves(new ResultList(this, Id::List)) {
    m_moves->setColumns(Columns, 75);
    QPushButton* query = Fields::button(this, Id::Query, u"确    定"_s);
    connect(query, &QPushButton::clicked, this, &CTiaoFangDlg::onQuery);

    auto* who = new QGroupBox(u"请输入要查看是否有调房记录的人的信息"_s, this);
    auto* grid = new FieldGrid(3, who);
    m_fields.placeIn(*grid);
    grid->addWidget(query, 0, grid->columnCount());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(who);
    layout->addWidget(m_moves, 1);
}

void CTiaoFangDlg::onQuery() {
    const std::optional<Row> who = m_fields.read();
    if (!who)
        return;
    // The list is cleared before the check, so a refused or empty query leaves no earlier records
    // on show.
    m_moves->deleteAllItems();
    if (!passChecks({{!anyFilled(*who, Conditions), u"请输入查询条件！"_s}}))
        return;
    Query query = Query::table(u"ExchangeRoom"_s);
    const Outcome outcome = fillList(*this, *m_moves, whereFilled(query, *who, Conditions),
                                     u"没有您要查询调换房间的记录，请检查您输入的查询条件是否正确！"_s);
    if (outcome == Outcome::Done)
        m_fields.clear();
}

} // namespace zorv

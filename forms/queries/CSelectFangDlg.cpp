/*
 * Builds the room query form and runs it. The constructor lays out one FieldSet from Table, three
 * buttons and a ResultList with Columns. onQuery refuses an empty building, builds a select over
 * NumRoom and SetRoom through roomQuery, and fills the list. Only when the fill is Done does it
 * empty the five text and choice fields. The three count fields start at 1000, the value that
 * roomQuery treats as no condition.
 */
#include "forms/queries/CSelectFangDlg.h"

#include "data/FilledConditions.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListQuery.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CSelectFangDlg::Id;

constexpr const char16_t* Genders[] = {u"男", u"女"};
// The value of a count field that makes no condition.
constexpr int NoCondition = 1000;

// Columns are the statement's; the order is the order of the conditions.
constexpr FieldSpec Table[] = {
    {.id = Id::Building, .label = u"栋     号：*", .column = u"栋号"},
    {.id = Id::Room, .label = u"房间号码：", .column = u"房间号码"},
    {.id = Id::Gender, .label = u"入住性别：", .column = u"N.入住性别", .kind = FieldKind::Choice, .items = Genders},
    {.id = Id::Capacity,
     .label = u"可住人数：",
     .column = u"N.可住人数",
     .kind = FieldKind::Integer,
     .initial = u"1000"},
    {.id = Id::Residents,
     .label = u"入住人数：",
     .column = u"N.入住人数",
     .kind = FieldKind::IntegerText,
     .initial = u"1000"},
    {.id = Id::Vacancies,
     .label = u"空缺人数：",
     .column = u"N.空缺人数",
     .kind = FieldKind::IntegerText,
     .initial = u"1000"},
    {.id = Id::Phone, .label = u"电话号码：", .column = u"S.电话号码"},
    {.id = Id::NetPort, .label = u"网线端口：", .column = u"S.网线端口"},
};

// The keys match the columns of roomQuery's select one for one and in the same order.
constexpr ListColumn Columns[] = {
    {u"栋号", u"栋  号", 50},
    {u"房间号码"},
    {u"电话号码", u"  电 话 号 码", 90},
    {u"入住性别"},
    {u"可住人数"},
    {u"入住人数"},
    {u"空缺人数"},
    {u"住宿费用"},
    {u"电话端口"},
    {u"网线端口"},
    {u"水表底数"},
    {u"电表底数"},
};

// Turns the typed row into the select. The building pins both tables and is always a condition;
// onQuery has already refused an empty building.
Query roomQuery(const Row& typed) {
    const QString building = typed.text(u"栋号"_s);
    const QString room = typed.text(u"房间号码"_s);
    Query query = Query::select(u"select N.栋号, N.房间号码,S.电话号码,N.入住性别,N.可住人数,N.入住人数,N.空缺人数,"
                                u"N.住宿费用,S.电话端口,S.网线端口,S.水表底数,S.电表底数 from NumRoom N,SetRoom S"_s);
    query.where(u"N.栋号"_s, building).where(u"S.栋号"_s, building);
    // Pinning both tables to the room takes the place of the join condition.
    if (room.isEmpty())
        query.whereExpr(u"S.房间号码=N.房间号码"_s);
    else
        query.where(u"N.房间号码"_s, room).where(u"S.房间号码"_s, room);
    // The gender becomes a condition only when one is chosen.
    whereFilled(query, typed, {u"N.入住性别"});
    // A capacity of 0 is no condition; 0 residents or vacancies is one (empty or full rooms).
    const auto count = [&](const QString& column) { return typed.value(column).toInteger(); };
    const qint64 capacity = count(u"N.可住人数"_s);
    const qint64 residents = count(u"N.入住人数"_s);
    const qint64 vacancies = count(u"N.空缺人数"_s);
    // Worked example: capacity 4, residents 1000 and vacancies 0 give only N.可住人数=4 and N.空缺人数=0,
    // which lists the full four-bed rooms. A capacity of 0 or 1000 adds nothing.
    query.whereIf(capacity > 0 && capacity != NoCondition, u"N.可住人数"_s, capacity)
        .whereIf(residents >= 0 && residents != NoCondition, u"N.入住人数"_s, residents)
        .whereIf(vacancies >= 0 && vacancies != NoCondition, u"N.空缺人数"_s, vacancies);
    // The phone and net port come last, after the counts, keeping Table's order of conditions.
    whereFilled(query, typed, {u"S.电话号码", u"S.网线端口"});
    return query;
}

} // namespace

// Clear empties only the list, not the fields. Close hides the form rather than destroying it.
CSelectFangDlg::CSelectFangDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_rooms(new ResultList(this, Id::List)) {
    m_rooms->setColumns(Columns, 65);

    QPushButton* query = Fields::button(this, Id::Query, u"查      询"_s);
    QPushButton* clear = Fields::button(this, Id::Clear, u"清      除"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退      出"_s);
    connect(query, &QPushButton::clicked, this, &CSelectFangDlg::onQuery);
    connect(clear, &QPushButton::clicked, m_rooms, &ResultList::deleteAllItems);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* conditions = new QGroupBox(u"请输入查询条件"_s, this);
    auto* inside = new QVBoxLayout(conditions);
    auto* grid = new FieldGrid(4);
    m_fields.placeIn(*grid);
    inside->addLayout(grid);
    // Tells the user that 1000 in a count field is ignored, which matches NoCondition in
    // roomQuery.
    inside->addWidget(
        new QLabel(u"当“可住人数”、“入住人数”、“空缺人数”为默认值1000的时候不做为查询条件。"_s, conditions));
    auto* top = new QHBoxLayout;
    top->addWidget(conditions, 1);
    top->addLayout(Fields::buttonColumn({query, clear, close}));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_rooms, 1);
}

void CSelectFangDlg::onQuery() {
    // The list is emptied before the input is read, so a refused or failing query leaves no old
    // rows.
    m_rooms->deleteAllItems();
    const std::optional<Row> typed = m_fields.read();
    if (!typed || !passChecks({{typed->text(u"栋号"_s).isEmpty(), u"请输入你要查询的房间的栋号！"_s, Box::Warn}}))
        return;
    // Any outcome other than Done returns here, so the conditions stay in place to be corrected.
    if (fillList(*this, *m_rooms, roomQuery(*typed), u"没有您要查询的房间记录，请检查您输入的查询条件是否正确！"_s) !=
        Outcome::Done)
        return;
    // The three counts stay as typed and keep acting on the next query.
    const QString empty;
    // Only these five fields are emptied; `show` is given just their columns.
    m_fields.show({{u"栋号"_s, empty},
                   {u"房间号码"_s, empty},
                   {u"N.入住性别"_s, empty},
                   {u"S.电话号码"_s, empty},
                   {u"S.网线端口"_s, empty}});
}

} // namespace zorv

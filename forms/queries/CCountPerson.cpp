/*
 * Occupancy counts come from two panels. Each runs one aggregate query, writes the count into the
 * Row read from its fields under 总数, and appends that Row as the only row of its list. The
 * residents count uses StudentInfo and the bed count sums empty places in NumRoom. Each click
 * clears its list first, so a failed check or query leaves it empty.
 */
#include "forms/queries/CCountPerson.h"

#include "data/FilledConditions.h"
#include "data/Recordset.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CCountPerson::Id;

// The choices for the bed panel's 入住性别 field.
constexpr const char16_t* Genders[] = {u"男", u"女"};

constexpr FieldSpec ResidentFields[] = {
    {.id = Id::Building, .label = u"栋  号：*", .column = u"栋号", .required = u"请您输入您要统计的栋号！"},
    {.id = Id::Length, .label = u"年  制：", .column = u"年制"},
    {.id = Id::Year, .label = u"年  度：", .column = u"年度"},
    {.id = Id::Class, .label = u"班  级：", .column = u"班级"},
    {.id = Id::College, .label = u"所属学院：", .column = u"所属学院"},
};
constexpr FieldSpec BedFields[] = {
    {.id = Id::BedBuilding, .label = u"栋号：*", .column = u"栋号", .required = u"请输入你要统计床位的栋号！"},
    {.id = Id::Gender, .label = u"入住性别：", .column = u"入住性别", .kind = FieldKind::Choice, .items = Genders},
};

// 总数 is the count the statement names.
constexpr ListColumn ResidentColumns[] = {
    {u"栋号", u"栋   号", 80}, {u"年制"}, {u"年度"}, {u"班级"}, {u"所属学院", nullptr, 100}, {u"总数", u"入住人总数"},
};
constexpr ListColumn BedColumns[] = {
    {u"栋号", u"栋  号", 80},
    {u"入住性别"},
    {u"总数", u"空床位总数"},
};

// The button goes in a new row under the fields, in the grid's last column. The list takes all
// spare height in the group.
QGroupBox* group(QWidget* form, const QString& caption, const FieldSet& fields, QPushButton* button, ResultList* list) {
    auto* box = new QGroupBox(caption, form);
    auto* layout = new QVBoxLayout(box);
    auto* grid = new FieldGrid(3);
    fields.placeIn(*grid);
    grid->addWidget(button, grid->rowCount(), grid->columnCount() - 1);
    layout->addLayout(grid);
    layout->addWidget(list, 1);
    return box;
}

} // namespace

CCountPerson::CCountPerson(Connection& db, QWidget* parent)
    : Form(db, parent), m_residentFields(this, ResidentFields), m_bedFields(this, BedFields),
      m_residents(new ResultList(this, Id::Residents)), m_beds(new ResultList(this, Id::Beds)) {
    m_residents->setColumns(ResidentColumns, 85);
    m_beds->setColumns(BedColumns, 95);

    QPushButton* countResidents = Fields::button(this, Id::CountResidents, u"确  定"_s);
    QPushButton* countBeds = Fields::button(this, Id::CountBeds, u"确  定"_s);
    connect(countResidents, &QPushButton::clicked, this, &CCountPerson::onCountResidents);
    connect(countBeds, &QPushButton::clicked, this, &CCountPerson::onCountBeds);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(this, u"统计一栋已经入住的人数"_s, m_residentFields, countResidents, m_residents), 1);
    layout->addWidget(group(this, u"统计一栋的空床位数"_s, m_bedFields, countBeds, m_beds), 1);
}

void CCountPerson::onCountResidents() {
    // Reading and checking are separate steps, with the list cleared in between, so it is empty
    // whichever step fails.
    std::optional<Row> typed = m_residentFields.read();
    m_residents->deleteAllItems();
    if (!typed || !m_residentFields.check(*typed))
        return;
    // The building is always a condition. whereFilled adds each of the other four only when it is
    // filled, so a building and a class alone count that class in that building.
    Query query =
        Query::select(u"select COUNT(*) AS 总数 from StudentInfo"_s).where(u"栋号"_s, typed->value(u"栋号"_s));
    whereFilled(query, *typed, {u"班级", u"年制", u"所属学院", u"年度"});
    const Outcome outcome = runQuery([&] {
        const Recordset count(db(), query);
        // Writing 总数 into the typed Row lets one appendRow show both the conditions and the count.
        typed->set(u"总数"_s, count.value(count.indexOf(u"总数"_s)));
    });
    if (outcome != Outcome::Done)
        return;
    m_residents->appendRow(*typed);
    m_residentFields.clear(*typed);
}

void CCountPerson::onCountBeds() {
    std::optional<Row> typed = m_bedFields.read();
    m_beds->deleteAllItems();
    if (!typed || !m_bedFields.check(*typed))
        return;
    // The room count guards the sum, which is null when no room matches.
    Query query = Query::select(u"select sum(空缺人数) AS 总数,count(*) AS 行数 from NumRoom"_s)
                      .where(u"栋号"_s, typed->value(u"栋号"_s));
    whereFilled(query, *typed, {u"入住性别"});
    const Outcome outcome = runQuery([&] {
        const Recordset count(db(), query);
        // A zero row count means no room matched. Throwing out of the lambda means 总数 is never set
        // and no row is appended.
        if (count.value(count.indexOf(u"行数"_s)).toInteger() == 0)
            throw Refusal{u"您输入的统计条件不正确！"_s, RefusalKind::Warning};
        typed->set(u"总数"_s, count.value(count.indexOf(u"总数"_s)));
    });
    if (outcome != Outcome::Done)
        return;
    // The unfilled gender column shows as typed, which is empty for no condition.
    m_beds->appendRow(*typed);
    m_bedFields.clear(*typed);
}

} // namespace zorv

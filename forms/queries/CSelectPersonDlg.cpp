/*
 * Builds the student query form: eight condition fields over the StudentInfo table, three buttons,
 * and a list of thirteen student columns. onQuery needs at least one of student number, name or
 * building. It then selects from StudentInfo with a condition for each filled field and, when the
 * fill is Done, clears the fields that were read.
 */
#include "forms/queries/CSelectPersonDlg.h"

#include "data/FilledConditions.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListQuery.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CSelectPersonDlg::Id;

// In the order the conditions are joined.
constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学     号：", .column = u"学号"},
    {.id = Id::Name, .label = u"姓     名：", .column = u"姓名"},
    {.id = Id::College, .label = u"所属学院：", .column = u"所属学院"},
    {.id = Id::Year, .label = u"年     度：", .column = u"年度"},
    {.id = Id::Class, .label = u"班     级：", .column = u"班级"},
    {.id = Id::Building, .label = u"栋      号：*", .column = u"栋号"},
    {.id = Id::Room, .label = u"房间号码：", .column = u"房间号码"},
    {.id = Id::Bed, .label = u"床位号码：", .column = u"床位号码"},
};

// Only 学号 sets its own width; the rest take what setColumns is given.
constexpr ListColumn Columns[] = {
    {u"学号", nullptr, 80}, {u"姓名"},     {u"性别"}, {u"年制"},     {u"年度"},     {u"班级"},     {u"所属学院"},
    {u"联系电话"},          {u"入住日期"}, {u"栋号"}, {u"房间号码"}, {u"床位号码"}, {u"住宿费用"},
};

} // namespace

CSelectPersonDlg::CSelectPersonDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_residents(new ResultList(this, Id::List)) {
    m_residents->setColumns(Columns, 75);

    QPushButton* query = Fields::button(this, Id::Query, u"查      询"_s);
    QPushButton* clear = Fields::button(this, Id::Clear, u"清      除"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退      出"_s);
    connect(query, &QPushButton::clicked, this, &CSelectPersonDlg::onQuery);
    // Clear empties the list and leaves the typed conditions as they are.
    connect(clear, &QPushButton::clicked, m_residents, &ResultList::deleteAllItems);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* conditions = new QGroupBox(u"请输入查询条件"_s, this);
    // Unlike the room query, the grid goes straight into the group box, with no hint line.
    auto* grid = new FieldGrid(4, conditions);
    m_fields.placeIn(*grid);
    auto* top = new QHBoxLayout;
    top->addWidget(conditions, 1);
    top->addLayout(Fields::buttonColumn({query, clear, close}));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_residents, 1);
}

void CSelectPersonDlg::onQuery() {
    const std::optional<Row> typed = m_fields.read();
    // Emptied even when reading fails, so no earlier result stays on screen.
    m_residents->deleteAllItems();
    if (!typed)
        return;
    // Any one of the three suffices, though the message names the building only.
    const bool noKey = !anyFilled(*typed, {u"学号", u"姓名", u"栋号"});
    if (!passChecks({{noKey, u"请您输入要查询的学生的栋号！"_s, Box::Warn}}))
        return;
    Query query = Query::table(u"StudentInfo"_s);
    // No column list is passed, so every filled field of Table becomes a condition, in Table's
    // order.
    whereFilled(query, *typed);
    // Clearing only on Done keeps the conditions after a not-found or failed query.
    if (fillList(*this, *m_residents, query, u"没有你要查询的学生记录，请检查你输入的条件是否正确！"_s) ==
        Outcome::Done)
        m_fields.clear(*typed);
}

} // namespace zorv

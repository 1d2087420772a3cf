/*
 * Queries StudentQian by whichever conditions are filled, with the building required, and fills a
 * result list that can be printed or cleared. The field columns use StudentQian's own names. A
 * query that completes clears the condition fields and leaves the results on show.
 */
#include "forms/residence/CQianRenDlg.h"

#include "data/FilledConditions.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListActions.h"
#include "ui/ListQuery.h"
#include "ui/ResultList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CQianRenDlg::Id;

// In the order of the conditions; the columns are StudentQian's own names.
constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学     号：", .column = u"学号"},
    {.id = Id::Name, .label = u"姓     名：", .column = u"姓名"},
    {.id = Id::College, .label = u"所属学院：", .column = u"学院"},
    {.id = Id::Year, .label = u"年     度：", .column = u"年度"},
    {.id = Id::Class, .label = u"班     级：", .column = u"班级"},
    {.id = Id::Building, .label = u"栋      号：*", .column = u"栋号", .required = u"请您输入要查询的迁出人员的栋号！"},
    {.id = Id::Room, .label = u"房间号码：", .column = u"房间号"},
    {.id = Id::Bed, .label = u"床位号码：", .column = u"床位号"},
};

// The first name is the StudentQian column. The second, where given, is the heading shown, so 学院
// appears as 所属学院 and 住宿费 as 住宿费用, as in the check-in form.
constexpr ListColumn Columns[] = {
    {u"学号", nullptr, 80},
    {u"姓名"},
    {u"性别"},
    {u"年制"},
    {u"年度"},
    {u"班级"},
    {u"学院", u"所属学院"},
    {u"电话", u"联系电话"},
    {u"入住日期"},
    {u"栋号"},
    {u"房间号", u"房间号码"},
    {u"床位号", u"床位号码"},
    {u"住宿费", u"住宿费用"},
    {u"迁出原因"},
    {u"迁出日期"},
};

} // namespace

CQianRenDlg::CQianRenDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_records(new ResultList(this, Id::List)) {
    setDialogKeys(DialogKeys::Standard);
    m_records->setColumns(Columns, 75);
    QPushButton* query = Fields::button(this, Id::Query, u"查      询"_s);
    QPushButton* clear = Fields::button(this, Id::Clear, u"清      除"_s);
    QPushButton* print = Fields::button(this, Id::Print, u"打      印"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退      出"_s);
    connect(query, &QPushButton::clicked, this, &CQianRenDlg::onQuery);
    // Clear empties only the list; the conditions typed in stay.
    connect(clear, &QPushButton::clicked, m_records, &ResultList::deleteAllItems);
    connect(print, &QPushButton::clicked, m_records, [this] { listactions::print(*m_records); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* conditions = new QGroupBox(u"请输入查询条件"_s, this);
    auto* grid = new FieldGrid(4, conditions);
    m_fields.placeIn(*grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {query, clear, print, close})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addLayout(buttons);
    layout->addWidget(m_records, 1);
}

void CQianRenDlg::onQuery() {
    const std::optional<Row> wanted = m_fields.read();
    if (!wanted)
        return;
    // The list is emptied before the required-field check, so a refused query leaves no stale rows
    // from the previous search.
    m_records->deleteAllItems();
    // check enforces each spec's .required message; here only the building has one.
    if (!m_fields.check(*wanted))
        return;
    Query query = Query::table(u"StudentQian"_s);
    // whereFilled adds a condition only for the fields given a value. The message is what fillList
    // shows for an empty result.
    const Outcome outcome = fillList(*this, *m_records, whereFilled(query, *wanted),
                                     u"没有你要查询的迁出人员记录，请检查你输入的条件是否正确！"_s);
    // The fields are cleared only on Done, so after a failed or refused query the user can correct
    // the conditions and retry.
    if (outcome == Outcome::Done)
        m_fields.clear();
}

} // namespace zorv

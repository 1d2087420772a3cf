/*
 * Builds the check-in form from a table of field specs and keeps a list of the rows it has
 * recorded. Clicking the check-in button reads and checks the fields, then runs checkIn on the
 * form's connection. Only when that action reports Done is the same row appended to the list, so a
 * refused or failed write never shows up there. Closing only hides the form, so its fields and
 * list stay as they were for the next time it is shown.
 */
#include "forms/residence/CComeRoomDlg.h"

#include "register/CheckIn.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ResultList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CComeRoomDlg::Id;

constexpr const char16_t* Genders[] = {u"男", u"女"};

// Each spec carries the rule CheckInRules gives for the column name in its ruleOf call. The
// initial values prefill the form; the date field gives none.
constexpr FieldSpec Table[] = {
    withRule(ruleOf(CheckInRules, u"学号"), {.id = Id::StudentNo, .label = u"学     号："}),
    withRule(ruleOf(CheckInRules, u"姓名"), {.id = Id::Name, .label = u"姓     名：", .initial = u"w"}),
    withRule(ruleOf(CheckInRules, u"性别"),
             {.id = Id::Gender, .label = u"性     别：", .kind = FieldKind::Choice, .initial = u"w", .items = Genders}),
    withRule(ruleOf(CheckInRules, u"年制"), {.id = Id::Length, .label = u"年    制：", .initial = u"w"}),
    withRule(ruleOf(CheckInRules, u"年度"), {.id = Id::Year, .label = u"年     度：", .initial = u"w"}),
    withRule(ruleOf(CheckInRules, u"班级"), {.id = Id::Class, .label = u"班     级：", .initial = u"w"}),
    withRule(ruleOf(CheckInRules, u"所属学院"), {.id = Id::College, .label = u"所属学院：", .initial = u"w"}),
    withRule(ruleOf(CheckInRules, u"联系电话"), {.id = Id::Phone, .label = u"联系电话：", .initial = u"w"}),
    withRule(ruleOf(CheckInRules, u"入住日期"), {.id = Id::Date, .label = u"入住日期：", .kind = FieldKind::Date}),
    withRule(ruleOf(CheckInRules, u"栋号"), {.id = Id::Building, .label = u"栋      号：", .initial = u"1"}),
    withRule(ruleOf(CheckInRules, u"房间号码"), {.id = Id::Room, .label = u"房间号码：", .initial = u"108"}),
    withRule(ruleOf(CheckInRules, u"床位号码"), {.id = Id::Bed, .label = u"床位号码：", .initial = u"1"}),
    withRule(ruleOf(CheckInRules, u"住宿费用"),
             {.id = Id::Fee, .label = u"住宿费用：", .kind = FieldKind::Number, .initial = u"0"}),
};

// Named as the check-in columns. Only 学号 sets its own title and width; the other entries leave
// theirs to the ResultList defaults.
constexpr ListColumn Columns[] = {
    {u"学号", u"学  号", 90},
    {u"姓名"},
    {u"性别"},
    {u"年制"},
    {u"年度"},
    {u"班级"},
    {u"所属学院"},
    {u"联系电话"},
    {u"入住日期"},
    {u"栋号"},
    {u"房间号码"},
    {u"床位号码"},
    {u"住宿费用"},
};

} // namespace

CComeRoomDlg::CComeRoomDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_checkedIn(new ResultList(this, Id::List)) {
    m_checkedIn->setColumns(Columns, 75);

    QPushButton* checkIn = Fields::button(this, Id::CheckIn, u"人 员 入 住 "_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退 出 入 住"_s);
    connect(checkIn, &QPushButton::clicked, this, &CComeRoomDlg::onCheckIn);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* grid = new FieldGrid(3);
    m_fields.placeIn(*grid);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    buttons->addWidget(checkIn);
    buttons->addWidget(close);
    // On the fee's line, beside it.
    grid->addLayout(buttons, grid->rowCount() - 1, 3, 1, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The stretch factor 1 gives the list all spare height, so the field grid keeps its natural
    // size when the window grows.
    layout->addWidget(m_checkedIn, 1);
}

// readChecked yields nothing when any field fails its check. The && then skips the action, so
// nothing is written and nothing is appended.
void CComeRoomDlg::onCheckIn() {
    const std::optional<Row> resident = m_fields.readChecked();
    // The resident row is appended only on Outcome::Done. The list therefore mirrors successful
    // writes made from this form alone, never other desks' check-ins.
    if (resident && runAction([&] { checkIn(db(), *resident); }) == Outcome::Done)
        m_checkedIn->appendRow(*resident);
}

} // namespace zorv

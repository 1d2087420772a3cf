#include "forms/residence/CComeRoomDlg.h"

#include "forms/residence/CheckIn.h"
#include "forms/residence/CheckInFields.h"
#include "ui/common/FieldGrid.h"
#include "ui/common/Fields.h"
#include "ui/common/ResultList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CComeRoomDlg::Id;

constexpr const char16_t* Genders[] = {u"男", u"女"};

constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学     号：", .column = u"学号", .required = u"请输入要入住学生的学号！"},
    {.id = Id::Name,
     .label = u"姓     名：",
     .column = u"姓名",
     .required = u"请输入要入住学生的姓名！",
     .initial = u"w"},
    {.id = Id::Gender,
     .label = u"性     别：",
     .column = u"性别",
     .kind = FieldKind::Choice,
     .required = u"请输入要入住学生的性别！",
     .initial = u"w",
     .items = Genders},
    {.id = Id::Length,
     .label = u"年    制：",
     .column = u"年制",
     .required = u"请输入要入住学生的年制！",
     .initial = u"w"},
    {.id = Id::Year,
     .label = u"年     度：",
     .column = u"年度",
     .required = u"请输入要入住学生的年度！",
     .initial = u"w"},
    {.id = Id::Class,
     .label = u"班     级：",
     .column = u"班级",
     .required = u"请输入要入住学生的班级！",
     .initial = u"w"},
    {.id = Id::College,
     .label = u"所属学院：",
     .column = u"所属学院",
     .required = u"请输入要入住学生的院系！",
     .initial = u"w"},
    {.id = Id::Phone,
     .label = u"联系电话：",
     .column = u"联系电话",
     .required = u"请输入要入住学生的联系电话！",
     .initial = u"w"},
    {.id = Id::Date,
     .label = u"入住日期：",
     .column = u"入住日期",
     .kind = FieldKind::Date,
     .required = u"请输入要入住学生的入住日期！"},
    {.id = Id::Building,
     .label = u"栋      号：",
     .column = u"栋号",
     .required = u"请输入要入住学生的栋号！",
     .initial = u"1"},
    {.id = Id::Room,
     .label = u"房间号码：",
     .column = u"房间号码",
     .required = u"请输入要入住学生的房间号码！",
     .initial = u"108"},
    {.id = Id::Bed,
     .label = u"床位号码：",
     .column = u"床位号码",
     .required = u"请输入要入住学生的床位号！",
     .initial = u"1"},
    {.id = Id::Fee,
     .label = u"住宿费用：",
     .column = u"住宿费用",
     .kind = FieldKind::Number,
     .rule = {[](double v) { return v > 0 && v < 999998; }, u"请在住宿费用中输入一个大于0小于999998之间的整数！"},
     .initial = u"0"},
};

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

FieldTable checkInFields() {
    return Table;
}

CComeRoomDlg::CComeRoomDlg(Connection& db, QWidget* parent)
    : Form(db, FormId::ComeRoom, parent), m_fields(this, Table), m_checkedIn(new ResultList(this, Id::List)) {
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
    layout->addWidget(m_checkedIn, 1);
}

void CComeRoomDlg::onCheckIn() {
    const std::optional<Row> resident = m_fields.readChecked();
    if (resident && runAction([&] { checkIn(db(), *resident); }) == Outcome::Done)
        m_checkedIn->appendRow(*resident);
}

} // namespace zorv

/*
 * Builds the violation-registration form: a group box with one column of fields and two buttons,
 * with a list beside it. Register reads the fields with their required checks and passes the row
 * to violations::registerViolation. The row is appended to the list only when that action reports
 * Done, so the list holds just what this form registered since it was made.
 */
#include "forms/discipline/CWeiJiDlg.h"

#include "forms/discipline/Violations.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CWeiJiDlg::Id;

// Every field but 日期 carries a required message for readChecked; the choice field shares
// violations::Processed with the processing form.
constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学  号：", .column = u"学号", .required = u"请您输入违纪学生的学号！"},
    {.id = Id::Name, .label = u"姓  名：", .column = u"姓名", .required = u"请您输入违纪学生的姓名！"},
    {.id = Id::Date, .label = u"日  期：", .column = u"日期", .kind = FieldKind::Date},
    {.id = Id::College, .label = u"学  院：", .column = u"学院", .required = u"请您输入违纪学生所属的学院！"},
    {.id = Id::Class, .label = u"班  级：", .column = u"班级", .required = u"请您输入违纪学生的班级！"},
    {.id = Id::Building, .label = u"栋  号：", .column = u"栋号", .required = u"请您输入违纪学生的栋号！"},
    {.id = Id::Room, .label = u"房 间 号：", .column = u"房间号", .required = u"请您输入违纪学生的房间号！"},
    {.id = Id::Bed, .label = u"床 位 号：", .column = u"床位号", .required = u"请您输入违纪学生的床位号！"},
    {.id = Id::Reason,
     .label = u"违纪原因：",
     .column = u"违纪原因",
     .required = u"请您输入违纪学生的违纪原因！",
     .maxBytes = violations::LongTextBytes},
    {.id = Id::Processed,
     .label = u"是否处理：",
     .column = u"是否处理",
     .kind = FieldKind::Choice,
     .required = u"请您输入违纪的学生是否处理！",
     .items = violations::Processed},
    {.id = Id::Result,
     .label = u"处理结果：",
     .column = u"处理结果",
     .required = u"请您输入违纪学生的处理结果！",
     .maxBytes = violations::LongTextBytes},
};

} // namespace

// The list uses the shared violations columns, matching the Row appended after each registration.
CWeiJiDlg::CWeiJiDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_registered(new ResultList(this, Id::List)) {
    m_registered->setColumns(violations::Columns, violations::ColumnWidth);

    QPushButton* registerButton = Fields::button(this, Id::Register, u"录      入"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退      出"_s);
    connect(registerButton, &QPushButton::clicked, this, &CWeiJiDlg::onRegister);
    // Exit hides the form, so the registered list survives until the form is destroyed.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* box = new QGroupBox(u"违纪情况"_s, this);
    auto* grid = new FieldGrid(1);
    m_fields.placeIn(*grid);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(registerButton);
    buttons->addWidget(close);
    boxLayout->addLayout(buttons);

    // Stretch 1 sends extra width to the list while the field box keeps its size.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(m_registered, 1);
}

void CWeiJiDlg::onRegister() {
    // No row means a field failed its check, and nothing is saved.
    const std::optional<Row> violation = m_fields.readChecked();
    if (!violation)
        return;
    // Only Done appends, so a refused or failed registration leaves the list unchanged.
    const Outcome outcome = runAction([&] { violations::registerViolation(db(), *violation); });
    if (outcome == Outcome::Done)
        m_registered->appendRow(*violation);
}

} // namespace zorv

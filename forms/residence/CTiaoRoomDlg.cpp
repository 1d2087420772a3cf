/*
 * Moves a student to another bed. The constructor puts the student fields and the target-bed
 * fields in two titled groups above the transfer and close buttons. onTransfer reads both sets and
 * stops on a failed read or a missing required value. It then merges the target into the student's
 * row and passes that one row to transfer inside an action, reporting success with the student's
 * name.
 */
#include "forms/residence/CTiaoRoomDlg.h"

#include "register/Transfer.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CTiaoRoomDlg::Id;

// The columns are those of the history row the move leaves.
constexpr FieldSpec StudentFields[] = {
    {.id = Id::StudentNo, .label = u"学号：", .column = u"学号", .required = u"请输入要调换学生的学号！"},
    {.id = Id::Name, .label = u"姓名：", .column = u"姓名", .required = u"请输入要调换学生的姓名！"},
    {.id = Id::Date, .label = u"调换日期：", .column = u"调换日期", .kind = FieldKind::Date},
};

// These columns are the 现 columns of the history row and differ from those of StudentFields, so
// merging the two rows overwrites nothing.
constexpr FieldSpec TargetFields[] = {
    {.id = Id::Building, .label = u"栋号：", .column = u"现栋号", .required = u"请输入要调换学生的栋号！"},
    {.id = Id::Room, .label = u"房间号码：", .column = u"现房间号", .required = u"请输入要调换学生的房间号码！"},
    {.id = Id::Bed, .label = u"床位号码：", .column = u"现床位号", .required = u"请输入要调换学生的床位号！"},
};

// Builds a group owned by form, with a three-column grid holding the given fields.
QGroupBox* groupOf(QWidget* form, const QString& title, const FieldSet& fields) {
    auto* box = new QGroupBox(title, form);
    auto* grid = new FieldGrid(3, box);
    fields.placeIn(*grid);
    return box;
}

} // namespace

CTiaoRoomDlg::CTiaoRoomDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_student(this, StudentFields), m_target(this, TargetFields) {
    QPushButton* transfer = Fields::button(this, Id::Transfer, u"开 始 调 换"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退 出 调 换"_s);
    connect(transfer, &QPushButton::clicked, this, &CTiaoRoomDlg::onTransfer);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(transfer);
    buttons->addSpacing(40);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* note =
        new QLabel(u"    具体的调换人的信息和目标房间的信息以及目标房间的床位信息可以在住宿情况列表中得到。"_s, this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupOf(this, u"请输入要调换的信息"_s, m_student));
    layout->addWidget(groupOf(this, u"请输入目标房间的信息"_s, m_target));
    layout->addLayout(buttons);
    layout->addWidget(note);
    layout->addStretch();
}

void CTiaoRoomDlg::onTransfer() {
    std::optional<Row> move = m_student.read();
    const std::optional<Row> target = m_target.read();
    // Both sets are read before either is checked, and a failure in any of the four steps stops
    // the move before anything is written.
    if (!move || !target || !m_student.check(*move) || !m_target.check(*target))
        return;
    // Copies 现栋号, 现房间号 and 现床位号 into the move row, so transfer gets one row with the student, the
    // date and the target bed.
    for (const auto& [column, value] : *target)
        move->set(column, value);
    if (runAction([&] { transfer(db(), *move); }) == Outcome::Done)
        showBox(Box::Refuse, u"对  %1  同学调换房间成功！"_s.arg(move->text(u"姓名"_s))); // OK with the question icon
}

} // namespace zorv

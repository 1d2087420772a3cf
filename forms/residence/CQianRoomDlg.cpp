/*
 * Checks a student out of their room, either keeping the record or deleting it. The button pressed
 * decides which role is needed. A read then gathers findings: repairs of the student and of the
 * room, whether a kept record already exists, and how many records there are. Each finding becomes
 * a confirmation or a refusal. Only after all of them pass does checkOut write, with the same flag
 * and role.
 */
#include "forms/residence/CQianRoomDlg.h"

#include "register/BatchDelete.h"
#include "register/CheckOut.h"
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

using Id = CQianRoomDlg::Id;

// Student number, name and reason must be filled. The reason may hold at most 200 bytes. The date
// has no required message.
constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学     号：", .column = u"学号", .required = u"请您输入要迁出宿舍的学生的学号！"},
    {.id = Id::Name, .label = u"姓    名：", .column = u"姓名", .required = u"请您输入要迁出宿舍的学生的姓名！"},
    {.id = Id::Date, .label = u"迁出日期：", .column = u"迁出日期", .kind = FieldKind::Date},
    {.id = Id::Reason,
     .label = u"迁出原因：",
     .column = u"迁出原因",
     .required = u"请您输入要迁出宿舍的学生的迁出原因！",
     .maxBytes = 200},
};

} // namespace

CQianRoomDlg::CQianRoomDlg(Connection& db, QWidget* parent) : Form(db, parent), m_fields(this, Table) {
    QPushButton* keep = Fields::button(this, Id::KeepRecord, u"迁出且保留记录"_s);
    QPushButton* drop = Fields::button(this, Id::DeleteRecord, u"迁出且删除记录"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退 出 程 序"_s);
    // The default button only looks so: Enter is swallowed by the form.
    keep->setDefault(true);
    // Both buttons share onCheckOut; the flag alone picks the keep or delete path, its role and
    // its success text.
    connect(keep, &QPushButton::clicked, this, [this] { onCheckOut(true); });
    connect(drop, &QPushButton::clicked, this, [this] { onCheckOut(false); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* input = new QGroupBox(u"请输入要迁出房间的人的信息"_s, this);
    auto* grid = new FieldGrid(2, input);
    m_fields.placeIn(*grid);

    auto* hint = new QGroupBox(u"温馨提示"_s, this);
    auto* note =
        new QLabel(u"    具体的迁出人的信息以及是否有维修记录可以到住宿情况列表和财产管理的记录查询中得到。"_s, hint);
    note->setWordWrap(true);
    (new QVBoxLayout(hint))->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {keep, drop, close})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(input);
    layout->addLayout(buttons);
    layout->addWidget(hint);
    layout->addStretch();
}

void CQianRoomDlg::onCheckOut(bool keepRecord) {
    const std::optional<Row> leaving = m_fields.readChecked();
    if (!leaving)
        return;
    // Checking out without keeping the record deletes it: the administrator's, refused
    // before any question.
    const Accounts::Role need = keepRecord ? Accounts::Role::Clerk : Accounts::Role::Administrator;
    if (!permits(need))
        return;
    // The questions are asked with nothing held open; the writes then check again.
    checkout::Findings found;
    // A failed look ends the handler before any question is asked.
    if (runQuery([&] { found = checkout::look(db(), *leaving); }) != Outcome::Done)
        return;
    // The two repair questions are asked in turn, and declining either one stops the check-out.
    if (found.privateRepairs &&
        !askYesNo(u"您要迁出的学生存在维修记录，请确认是否赔偿，您确定要迁出此学生吗？\n如果你点击确定的话"_s))
        return;
    if (found.roomRepairs &&
        !askYesNo(u"您要迁出的学生所在的房间存在维修记录，请确认是否赔偿，您确定要迁出此学生吗？"_s))
        return;
    // A second kept record is refused outright with keptTwiceText rather than asked about, and
    // nothing is written.
    if (keepRecord && found.kept) {
        showBox(Box::RefuseYesNo, checkout::keptTwiceText());
        return;
    }
    // Only the delete path asks this question, which names the number of records found.
    if (!keepRecord && !askYesNo(checkout::removalQuestion(found.records)))
        return;
    if (runAction([&] { checkout::checkOut(db(), *leaving, keepRecord); }, {{}, need}) == Outcome::Done)
        warn(keepRecord ? u"已经成功迁出！"_s : u"您已经成功的迁出！"_s);
}

} // namespace zorv

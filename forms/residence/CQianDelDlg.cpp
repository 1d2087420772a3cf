/*
 * Deletes checked-out records that match the filled conditions among student number, name and
 * year. Several gates run before the write: at least one condition must be filled, the user must
 * hold the administrator role, the matches are counted, and the user confirms a question naming
 * that count. The delete itself then runs as an action that names the administrator role again.
 */
#include "forms/residence/CQianDelDlg.h"

#include "data/FilledConditions.h"
#include "register/BatchDelete.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CQianDelDlg::Id;

constexpr FieldSpec Table[] = {
    {.id = Id::StudentNo, .label = u"学  号:", .column = u"学号"},
    {.id = Id::Name, .label = u"姓  名:", .column = u"姓名"},
    {.id = Id::Year, .label = u"年  度:", .column = u"年度"},
};

} // namespace

CQianDelDlg::CQianDelDlg(Connection& db, QWidget* parent) : Form(db, parent), m_fields(this, Table) {
    QPushButton* remove = Fields::button(this, Id::Delete, u"批 量 删 除"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退 出 程 序"_s);
    connect(remove, &QPushButton::clicked, this, &CQianDelDlg::onDelete);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* conditions = new QGroupBox(u"请输入删除条件"_s, this);
    auto* grid = new FieldGrid(3, conditions);
    m_fields.placeIn(*grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addSpacing(40);
    buttons->addWidget(close);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addLayout(buttons);
    layout->addStretch();
}

void CQianDelDlg::onDelete() {
    const std::optional<Row> match = m_fields.read();
    if (!match)
        return;
    // Any one of the three conditions is enough, so a form with all three empty is refused before
    // any query runs.
    if (!anyFilled(*match, {u"学号", u"姓名", u"年度"})) {
        refuse(u"请您输入要删除的学生的年度！"_s);
        return;
    }
    if (!permits(Accounts::Role::Administrator))
        return;
    // The question names what would go; counted in a read that holds no other desk up.
    qint64 matching = 0;
    // Counting first lets the question state how many records would go. A failed count ends the
    // handler with nothing deleted.
    if (runQuery([&] { matching = checkout::countCheckedOut(db(), *match); }) != Outcome::Done)
        return;
    // With zero matches no question is asked and the delete still runs.
    if (matching > 0 && !askYesNo(checkout::removalQuestion(matching)))
        return;
    const Outcome outcome =
        runAction([&] { checkout::deleteCheckedOut(db(), *match); }, {{}, Accounts::Role::Administrator});
    if (outcome == Outcome::Done)
        warn(u"已经成功删除！"_s);
}

} // namespace zorv

#include "forms/shell/CPasswordDlg.h"

#include "ui/common/FieldGrid.h"
#include "ui/common/FieldSet.h"
#include "ui/common/Fields.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

constexpr FieldSpec Table[] = {
    {.id = u"1000", .label = u"当前用户："},
    {.id = u"1001", .label = u"原始密码：", .kind = FieldKind::Password},
    {.id = u"1002", .label = u"新的密码：", .kind = FieldKind::Password},
    {.id = u"1003", .label = u"重输密码：", .kind = FieldKind::Password},
};

} // namespace

CPasswordDlg::CPasswordDlg(Connection& db, QWidget* parent) : Form(db, FormId::Password, parent) {
    // Enter and Escape both end the form, as its exit button does.
    setDialogKeys(DialogKeys::Standard);

    auto* group = new QGroupBox(u"密码"_s, this);
    auto* grid = new FieldGrid(1, group);
    grid->setVerticalSpacing(14);
    FieldSet(group, Table).placeIn(*grid);

    QPushButton* change = Fields::button(this, u"1014"_s, u"更  改"_s);
    QPushButton* quit = Fields::button(this, u"1"_s, u"退  出"_s);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(change);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

} // namespace zorv

#include "forms/shell/CUserDlg.h"

#include "ui/common/FieldGrid.h"
#include "ui/common/FieldSet.h"
#include "ui/common/Fields.h"
#include "ui/common/ResultList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

constexpr FieldSpec Table[] = {
    {.id = u"1000", .label = u"用 户 名："},
    {.id = u"1001", .label = u"密    码：", .kind = FieldKind::Password},
    {.id = u"1002", .label = u"重输密码：：", .kind = FieldKind::Password},
};

} // namespace

CUserDlg::CUserDlg(Connection& db, QWidget* parent) : Form(db, FormId::User, parent) {
    // Enter and Escape both end the form, as its exit button does.
    setDialogKeys(DialogKeys::Standard);

    auto* group = new QGroupBox(u"添加用户"_s, this);
    auto* grid = new FieldGrid(1, group);
    FieldSet(group, Table).placeIn(*grid);

    auto* commands = new QVBoxLayout;
    commands->addWidget(Fields::button(this, u"1013"_s, u"添加用户"_s));
    commands->addWidget(Fields::button(this, u"1014"_s, u"用户列表"_s));
    commands->addWidget(Fields::button(this, u"1015"_s, u"删除用户"_s));
    QPushButton* quit = Fields::button(this, u"1"_s, u"退出程序"_s);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    commands->addStretch();
    commands->addWidget(quit);

    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addLayout(commands);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new ResultList(this, u"1012"_s), 1);
}

} // namespace zorv

#include "forms/shell/CPasswordDlg.h"

#include "ui/common/FieldGrid.h"
#include "ui/common/Fields.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

CPasswordDlg::CPasswordDlg(Connection& db, QWidget* parent) : Form(db, u"CPasswordDlg"_s, u"更改密码"_s, parent) {
    // Enter and Escape both end the form, as its exit button does.
    setDialogKeys(DialogKeys::Standard);

    auto* group = new QGroupBox(u"密码"_s, this);
    auto* grid = new FieldGrid(1, group);
    grid->setVerticalSpacing(14);
    const std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows{
        {u"当前用户：", u"1000"}, {u"原始密码：", u"1001"}, {u"新的密码：", u"1002"}, {u"重输密码：", u"1003"}};
    for (const auto& [label, id] : rows) {
        QLineEdit* edit = Fields::textEdit(group, QString::fromUtf16(id));
        // Every field after the first (the user name) holds a password.
        if (grid->count() > 0)
            edit->setEchoMode(QLineEdit::Password);
        grid->add(QString::fromUtf16(label), edit);
    }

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

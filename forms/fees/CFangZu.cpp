#include "forms/fees/CFangZu.h"

#include "ui/DialogUnits.h"
#include "ui/Fields.h"
#include "ui/ListActions.h"
#include "ui/ResultList.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zorv {

using layout::at;
using layout::dlu;

CFangZu::CFangZu(Connection& db, QWidget* parent) : Form(db, parent) {
    setDialogKeys(DialogKeys::Standard);

    at(new QGroupBox(u"静态"_s, this), dlu(23, 14, 377, 50));
    at(new QLabel(u"学号："_s, this), dlu(35, 35, 28, 8));
    at(Fields::textEdit(this, u"1000"_s, 0), dlu(65, 34, 49, 14));
    at(new QLabel(u"姓名："_s, this), dlu(128, 35, 28, 8));
    at(Fields::textEdit(this, u"1001"_s, 0), dlu(158, 34, 49, 14));
    at(new QLabel(u"日期："_s, this), dlu(227, 38, 28, 8));
    QDateEdit* date = at(Fields::datePicker(this, u"1021"_s), dlu(254, 35, 55, 15));
    // Wide enough for the whole date in our font; there is room before the button.
    date->resize(std::max(date->width(), date->sizeHint().width()), date->height());
    at(Fields::button(this, u"1013"_s, u"结算房租"_s), dlu(334, 34, 53, 17));

    auto* list = at(new ResultList(this, u"1014"_s), dlu(22, 83, 380, 142));
    list->insertColumn(u"    学号"_s);
    list->insertColumn(u"姓名"_s);
    list->insertColumn(u"日期"_s);
    list->insertColumn(u"房租"_s);
    list->setColumnWidths(95, {{2, 120}});

    // Settlement is not part of the system: no action. Printing prints the list.
    QPushButton* print = at(Fields::button(this, u"1017"_s, u"打    印"_s), dlu(57, 236, 68, 20));
    connect(print, &QPushButton::clicked, list, [list] { listactions::print(*list); });
    at(Fields::button(this, u"1018"_s, u"退    出"_s), dlu(308, 236, 68, 20));
}

} // namespace zorv

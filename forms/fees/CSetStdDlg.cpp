#include "forms/fees/CSetStdDlg.h"

#include "data/Amount.h"
#include "data/Recordset.h"
#include "register/FeeStd.h"
#include "ui/Checks.h"
#include "ui/DialogUnits.h"
#include "ui/Fields.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CSetStdDlg::Id;
using layout::at;
using layout::dlu;

constexpr FieldSpec Table[] = {
    {.id = Id::WaterPrice,
     .label = u"水  费：",
     .column = u"水费",
     .kind = FieldKind::Decimal,
     .initial = u"0",
     .readRange = ReadRange{0, 100}},
    {.id = Id::PowerPrice,
     .label = u"电  费：",
     .column = u"电费",
     .kind = FieldKind::Decimal,
     .initial = u"0",
     .readRange = ReadRange{0, 100}},
    {.id = Id::Rent,
     .label = u"房租费：",
     .column = u"住宿费用",
     .kind = FieldKind::Decimal,
     .initial = u"0",
     .readRange = ReadRange{0, 10000}},
    {.id = Id::WaterStandard,
     .label = u"用水标准：",
     .column = u"用水标准",
     .kind = FieldKind::Decimal,
     .initial = u"0",
     .readRange = ReadRange{0, 100}},
    {.id = Id::PowerStandard,
     .label = u"用电标准：",
     .column = u"用电标准",
     .kind = FieldKind::Decimal,
     .initial = u"0",
     .readRange = ReadRange{0, 100}},
};

// A field of the template: label, edit and unit at their positions.
struct Place {
    const char16_t* id;
    QRect label;
    QRect edit;
    const char16_t* unit;
    QRect unitRect;
};

// The texts with their "%4.2f" / "%5.2f" numbers filled in order.
QString format(QString text, const QList<double>& values, int width) {
    for (double value : values)
        text = text.arg(Amount::fixed(value, width));
    return text;
}

// The standards the line above the groups names: its word, the FeeStd column, the unit.
struct Named {
    const char16_t* name;
    const char16_t* column;
    const char16_t* unit;
};
constexpr Named Standards[] = {
    {u"水费", u"水费", u"元/吨"},         {u"电费", u"电费", u"元/度"},         {u"住宿费", u"住宿费用", u"元/人"},
    {u"用水标准", u"用水标准", u"吨/人"}, {u"用电标准", u"用电标准", u"度/人"},
};

// The stored standards as that line says them; a column never saved is named unset.
QString currentText(const std::optional<Row>& stored) {
    if (!stored)
        return u"尚未设置标准"_s;
    QStringList items;
    for (const Named& standard : Standards) {
        const QString name = QString::fromUtf16(standard.name);
        const QString value = stored->text(QString::fromUtf16(standard.column));
        items.append(value.isEmpty() ? u"%1 未设置"_s.arg(name)
                                     : u"%1 %2 %3"_s.arg(name, value, QString::fromUtf16(standard.unit)));
    }
    return u"当前标准："_s + items.join(u"，"_s);
}

} // namespace

struct CSetStdDlg::Group {
    QStringList columns;
    int width;                             // of the numbers in the questions
    std::function<bool(const Row&)> check; // the group's own checks, in order
    QString askFirst;                      // on an empty table
    QString askNew;                        // then, with the new values
    QString askChange;                     // on a stored row: current, then new values
};

CSetStdDlg::CSetStdDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_current(at(new QLabel(this), dlu(14, 4, 417, 19))) {
    setDialogKeys(DialogKeys::Standard);
    // The fields start at 0 whatever is stored: this line says what billing charges with.
    m_current->setObjectName(QString::fromUtf16(Id::Current));
    m_current->setWordWrap(true);

    // Made after the edits, the frames would lie over them and take their clicks.
    at(new QGroupBox(u"设置收费标准"_s, this), dlu(14, 24, 417, 50))->lower();
    at(new QGroupBox(u"设置使用标准"_s, this), dlu(15, 116, 415, 50))->lower();
    const Place places[] = {
        {Id::WaterPrice, dlu(18, 47, 33, 8), dlu(49, 44, 50, 14), u"元/吨", dlu(104, 47, 33, 8)},
        {Id::PowerPrice, dlu(137, 47, 33, 8), dlu(169, 44, 50, 14), u"元/度", dlu(223, 47, 33, 8)},
        {Id::Rent, dlu(259, 47, 33, 8), dlu(293, 44, 48, 14), u"元/人 ", dlu(345, 47, 33, 8)},
        {Id::WaterStandard, dlu(26, 139, 48, 8), dlu(73, 136, 58, 14), u"吨", dlu(141, 139, 25, 8)},
        {Id::PowerStandard, dlu(203, 139, 40, 8), dlu(250, 136, 57, 14), u"度", dlu(311, 139, 33, 8)},
    };
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const Place& place = places[i];
        auto* label = at(new QLabel(QString::fromUtf16(Table[i].label), this), place.label);
        // The labels' template boxes are narrower than our font: let them grow leftwards.
        label->adjustSize();
        label->move(std::max(0, place.edit.left() - label->width() - 2), place.label.top() - 2);
        label->setBuddy(m_fields.control(place.id));
        at(m_fields.control(place.id), place.edit);
        at(new QLabel(QString::fromUtf16(place.unit), this), place.unitRect.adjusted(2, -2, 8, 4));
    }

    auto* savePrices = at(Fields::button(this, Id::SavePrices, u"设    置"_s), dlu(374, 44, 50, 14));
    auto* saveStandards = at(Fields::button(this, Id::SaveStandards, u"设    置"_s), dlu(374, 136, 50, 14));

    static const Group prices{
        {u"水费"_s, u"电费"_s, u"住宿费用"_s},
        4,
        [](const Row& row) {
            const double water = row.value(u"水费"_s).toDouble();
            const double power = row.value(u"电费"_s).toDouble();
            const double rent = row.value(u"住宿费用"_s).toDouble();
            return passChecks({
                {!(water > 0 && water <= 100), u"请在水费处输入一个大于0小于100的数！"_s, Box::Warn},
                {!(power > 0 && power <= 100), u"请正确输入电费标准！"_s, Box::Warn},
                {!(rent > 0 && rent <= 10000), u"请在住宿费处输入一个大于0小于10000的数！"_s, Box::Warn},
            });
        },
        u"目前还没有设置费用标准，你要继续设置吗？"_s,
        u"你设置的水费为：%1元/吨  电费为：%2元/度  房租费为：%3元/人吗？"_s,
        u"目前的水费为：%1元/吨   目前的电费为：%2元/度   目前的房租费为：%3元/人\n\n\n"
        u"你确定要修改为现在的水费为：%4元/吨  电费为：%5元/度  房租费为：%6元/人吗？"_s,
    };
    static const Group standards{
        {u"用水标准"_s, u"用电标准"_s},
        5,
        [](const Row& row) {
            const double water = row.value(u"用水标准"_s).toDouble();
            const double power = row.value(u"用电标准"_s).toDouble();
            return passChecks({
                {!(water > 0 && water <= 100), u"请在用水标准处输入一个0到100的数字！"_s, Box::Warn},
                {!(power > 0 && power <= 100), u"请在用点标准处输入一个0到100的数字！"_s, Box::Warn},
            });
        },
        u"目前还没有设置水电使用标准，你要继续设置吗？"_s,
        u"你设置的用水标准为：%1吨/人 、 用点标准为：%2度/人，您确定要设置吗？"_s,
        u"目前的用水标准为：%1吨/人 、 用电标准为：%2度/人，\n\n\n"
        u"你确定要修改为现在的用水标准为：%3吨/人 、 用点标准为：%4度/人吗？"_s,
    };
    connect(savePrices, &QPushButton::clicked, this, [this] { save(prices); });
    connect(saveStandards, &QPushButton::clicked, this, [this] { save(standards); });
}

void CSetStdDlg::showEvent(QShowEvent* event) {
    showCurrent();
    Form::showEvent(event);
}

void CSetStdDlg::showCurrent() {
    std::optional<Row> standards;
    if (runQuery([&] { standards = fees::readStandards(db()); }) == Outcome::Done)
        m_current->setText(currentText(standards));
    else
        m_current->clear();
}

void CSetStdDlg::save(const Group& group) {
    const std::optional<Row> typed = m_fields.read();
    // Fee standards are the administrator's: refused before the questions.
    if (!typed || !group.check(*typed) || !permits(Accounts::Role::Administrator))
        return;
    QList<double> wanted;
    for (const QString& column : group.columns)
        wanted.append(typed->value(column).toDouble());

    std::optional<Row> current;
    if (runQuery([&] { current = fees::readStandards(db()); }) != Outcome::Done)
        return;
    if (!current) {
        if (!askOkCancelUrgent(group.askFirst) || !askOkCancelUrgent(format(group.askNew, wanted, group.width)))
            return;
    } else {
        // A column the other group's save left empty reads as 0.
        QList<double> shown;
        for (const QString& column : group.columns)
            shown.append(current->value(column).toDouble());
        if (!askOkCancelUrgent(format(group.askChange, shown + wanted, group.width)))
            return;
    }

    const Outcome saved = runAction([&] {
        // The row is looked up again: whichever save comes first makes it, the other changes it.
        Recordset standards(db());
        fees::openStandards(standards);
        if (standards.isEmpty())
            standards.addNew();
        for (qsizetype i = 0; i < group.columns.size(); ++i)
            standards.putCollect(group.columns.at(i), wanted.at(i));
        standards.update();
    }, {{}, Accounts::Role::Administrator});
    if (saved == Outcome::Done)
        showCurrent();
}

} // namespace zorv

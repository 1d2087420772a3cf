/*
 * Builds the audit-log form: a grid of filter fields from Table, query, open and close buttons,
 * and a result list. onQuery reads the fields into an AuditLog::Filter and fills the list inside
 * runQuery, turning the time column into local time. Any outcome other than Done leaves the list
 * empty. onOpen takes the selected list row, fetches that record's before and after texts by its
 * sequence number, and opens a separate window that compares them field by field. The list is the
 * state the two handlers share: onOpen reads the rows that onQuery put there.
 */
#include "forms/shell/CAuditDlg.h"

#include "data/AuditLog.h"
#include "data/Recordset.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/MessageBox.h"
#include "ui/ResultList.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CAuditDlg::Id;

// Each column text is the key under which read() returns the typed value, and onQuery asks for
// these same texts by hand. Renaming one here needs the matching change there. Both dates are
// later parsed with Qt::ISODate, so a date text in another form gives a null QDate.
constexpr FieldSpec Table[] = {
    {.id = Id::From, .label = u"开始日期：", .column = u"开始日期", .kind = FieldKind::Date},
    {.id = Id::To, .label = u"结束日期：", .column = u"结束日期", .kind = FieldKind::Date},
    {.id = Id::User, .label = u"用     户：", .column = u"用户"},
    {.id = Id::Desk, .label = u"机     器：", .column = u"机器"},
    {.id = Id::StudentNo, .label = u"学     号：", .column = u"学号"},
    {.id = Id::Room, .label = u"房     间：", .column = u"房间"},
    {.id = Id::Action, .label = u"操     作：", .column = u"操作"},
};

constexpr ListColumn Columns[] = {
    {u"序号", nullptr, 60}, {u"时间", nullptr, 140}, {u"用户"}, {u"机器"},   {u"来源", nullptr, 140}, {u"操作"},
    {u"表名"},              {u"行键", nullptr, 140}, {u"学号"}, {u"房间"},
};

// Text that does not parse as a JSON object, an empty text among them, yields an empty object. A
// missing before or after side then shows as blank cells, not an error.
QJsonObject objectOf(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// An absent or null value gives an empty cell, and a number is written through Value's text form.
// Anything else goes through QJsonValue::toString, which gives an empty text for booleans, arrays
// and objects.
QString shown(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull())
        return {};
    return value.isDouble() ? Value(value.toDouble()).toText() : value.toString();
}

// The row's fields in a table: field, before, after; a changed field is marked.
QDialog* detailWindow(QWidget* owner, const QString& caption, const QString& before, const QString& after) {
    auto* window = new QDialog(owner);
    // The window is deleted when closed, so each onOpen builds a fresh one and closed ones do not
    // stay alive under the form.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QString::fromUtf16(Id::Detail));
    window->setWindowTitle(caption);
    const QJsonObject was = objectOf(before);
    const QJsonObject is = objectOf(after);
    // The rows are the keys of the before object, in the order keys() gives, then keys that appear
    // only in the after object. Each field appears once: before {a, c} and after {b, c} give a, c,
    // b.
    QStringList fields = was.keys();
    for (const QString& key : is.keys())
        if (!fields.contains(key))
            fields.append(key);
    auto* table = new QTableWidget(int(fields.size()), 3, window);
    table->setObjectName(QString::fromUtf16(Id::Changes));
    table->setHorizontalHeaderLabels({u"字段"_s, u"修改前"_s, u"修改后"_s});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int i = 0; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        // A key present on one side only compares an undefined value with a real one, so added and
        // removed fields are marked as changed too.
        const bool changed = was.value(field) != is.value(field);
        const QStringList cells = {changed ? u"* "_s + field : field, shown(was.value(field)), shown(is.value(field))};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (changed) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setBackground(QColor(255, 236, 179));
            }
            table->setItem(i, column, item);
        }
    }
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(table);
    window->resize(520, 360);
    return window;
}

} // namespace

CAuditDlg::CAuditDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_fields(this, Table), m_rows(new ResultList(this, Id::List)) {
    m_rows->setColumns(Columns, 80);

    QPushButton* query = Fields::button(this, Id::Query, u"查      询"_s);
    QPushButton* open = Fields::button(this, Id::Open, u"查看修改"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退      出"_s);
    connect(query, &QPushButton::clicked, this, &CAuditDlg::onQuery);
    connect(open, &QPushButton::clicked, this, &CAuditDlg::onOpen);
    connect(m_rows, &QAbstractItemView::doubleClicked, this, &CAuditDlg::onOpen);
    // Close only hides the form, so the typed conditions and the listed rows are still there when
    // it is shown again.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* conditions = new QGroupBox(u"请输入查询条件"_s, this);
    auto* grid = new FieldGrid(4, conditions);
    m_fields.placeIn(*grid);
    auto* top = new QHBoxLayout;
    top->addWidget(conditions, 1);
    top->addLayout(Fields::buttonColumn({query, open, close}));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_rows, 1);
}

void CAuditDlg::onQuery() {
    // The list is emptied first, so a failed read or a missing right leaves it blank instead of
    // showing the previous results.
    m_rows->deleteAllItems();
    const std::optional<Row> typed = m_fields.read();
    // Nothing is queried unless every field reads and the account has the administrator role.
    if (!typed || !permits(Accounts::Role::Administrator))
        return;
    AuditLog::Filter filter{.from = QDate::fromString(typed->text(u"开始日期"_s), Qt::ISODate),
                            .to = QDate::fromString(typed->text(u"结束日期"_s), Qt::ISODate),
                            .user = typed->text(u"用户"_s),
                            .desk = typed->text(u"机器"_s),
                            .student = typed->text(u"学号"_s),
                            .room = typed->text(u"房间"_s),
                            .action = typed->text(u"操作"_s)};
    const Outcome outcome = runQuery([&] {
        const QStringList& columns = AuditLog::shownColumns();
        // If the time column is not among the shown columns, the index is -1. No position then
        // matches it, and every value is copied unchanged.
        const int time = int(columns.indexOf(AuditLog::Time));
        Recordset rs(db(), AuditLog::select(filter));
        // An empty result becomes a Refusal, so the outcome is not Done and the list is cleared
        // below.
        if (rs.isEmpty())
            throw Refusal{u"没有符合条件的操作记录！"_s};
        for (; !rs.eof(); rs.moveNext()) {
            Row row;
            for (int i = 0; i < columns.size(); ++i)
                row.set(columns.at(i), i == time ? AuditLog::localTime(rs.value(i).toText()) : rs.value(i));
            m_rows->appendRow(row);
        }
    });
    // A failure partway through the loop would leave some rows behind; clearing here means the
    // list shows all matches or none.
    if (outcome != Outcome::Done)
        m_rows->deleteAllItems();
}

void CAuditDlg::onOpen() {
    // The row is -1 when no item is current.
    const int selected = m_rows->currentIndex().row();
    if (selected < 0) {
        refuse(u"请先在列表中选择要查看的记录！"_s);
        return;
    }
    const Row listed = m_rows->row(selected);
    QString before;
    QString after;
    const Outcome outcome = runQuery([&] {
        // The record is found again by the listed row's sequence value. The list must therefore
        // carry AuditLog::Sequence among its columns.
        const Recordset rs(db(), Query::select(u"select %1, %2 from %3"_s.arg(AuditLog::Before, AuditLog::After,
                                                                               AuditLog::Table))
                                     .where(AuditLog::Sequence, listed.value(AuditLog::Sequence).toInteger()));
        if (rs.isEmpty())
            throw Refusal{u"没有符合条件的操作记录！"_s};
        before = rs.value(0).toText();
        after = rs.value(1).toText();
    });
    // When the lookup fails or is refused, no window opens.
    if (outcome != Outcome::Done)
        return;
    // The caption comes from the listed row, not from a second fetch, so it shows time, action,
    // table name and row key as the list shows them.
    const QString caption = u"%1 %2 %3 %4"_s.arg(listed.text(AuditLog::Time), listed.text(AuditLog::Action),
                                                   listed.text(AuditLog::TableName), listed.text(AuditLog::RowKey));
    detailWindow(this, caption, before, after)->show();
}

} // namespace zorv

/*
 * Builds the violation-processing form: a condition grid and result list on the left, an editing
 * panel on the right, and a button row below. A query reads the find fields and requires one of
 * 学号, 姓名 or 栋号. It then fills the list from the violations table, with one condition for each
 * filled column. Modify and delete are wired inside RecordEditor, which is handed the panel, the
 * list and those two buttons. This form's own save only checks that the panel is complete, then
 * passes the row to RecordEditor::save.
 */
#include "forms/discipline/CWeiJiCDlg.h"

#include "data/FilledConditions.h"
#include "forms/discipline/Violations.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListQuery.h"
#include "ui/RecordEditor.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

using Id = CWeiJiCDlg::Id;

// The .column names become the keys of the Row that m_find.read returns, and onQuery looks them up
// by the names in Conditions, so the two spellings must match.
constexpr FieldSpec FindTable[] = {
    {.id = Id::FindStudentNo, .label = u"学  号：", .column = u"学号"},
    {.id = Id::FindName, .label = u"姓  名：", .column = u"姓名"},
    {.id = Id::FindBuilding, .label = u"栋  号：", .column = u"栋号"},
    {.id = Id::FindCollege, .label = u"学  院：", .column = u"学院"},
    {.id = Id::FindProcessed,
     .label = u"是否处理：",
     .column = u"是否处理",
     .kind = FieldKind::Choice,
     .items = violations::Processed},
};

// One field for each column of the violations list; Reason and Result are capped at
// violations::LongTextBytes (200). This panel is handed to RecordEditor, and onSave looks its
// columns up by the SaveRequired names.
constexpr FieldSpec PanelTable[] = {
    {.id = Id::StudentNo, .label = u"学  号：", .column = u"学号"},
    {.id = Id::Name, .label = u"姓  名：", .column = u"姓名"},
    {.id = Id::Date, .label = u"日  期：", .column = u"日期", .kind = FieldKind::Date},
    {.id = Id::College, .label = u"学  院：", .column = u"学院"},
    {.id = Id::Class, .label = u"班  级：", .column = u"班级"},
    {.id = Id::Building, .label = u"栋  号：", .column = u"栋号"},
    {.id = Id::Room, .label = u"房 间 号：", .column = u"房间号"},
    {.id = Id::Bed, .label = u"床 位 号：", .column = u"床位号"},
    {.id = Id::Reason, .label = u"违纪原因：", .column = u"违纪原因", .maxBytes = violations::LongTextBytes},
    {.id = Id::Processed,
     .label = u"是否处理：",
     .column = u"是否处理",
     .kind = FieldKind::Choice,
     .items = violations::Processed},
    {.id = Id::Result, .label = u"处理结果：", .column = u"处理结果", .maxBytes = violations::LongTextBytes},
};

// The query's conditions, in their fixed order; one of the first three is needed.
constexpr const char16_t* Conditions[] = {u"学号", u"姓名", u"栋号", u"学院", u"是否处理"};
// Besides the student number, what a save needs filled.
constexpr const char16_t* SaveRequired[] = {u"姓名",     u"学院",     u"班级",     u"栋号",  u"房间号",
                                            u"违纪原因", u"是否处理", u"处理结果", u"床位号"};

// Messages RecordEditor shows around modify and delete; askModify names the student from the 姓名
// cell of the listed row, while askDelete ignores its row.
constexpr RecordEditorTexts Texts{
    .pickToModify = u"请您选中要修改的房间，然后再操作！",
    .pickToDelete = u"请您选中要删除的记录，然后再操作！",
    .askModify = [](const Row& listed) { return u"您确定要修改%1同学的违纪记录吗？"_s.arg(listed.text(u"姓名"_s)); },
    .askDelete = [](const Row&) { return u"您确定要删除此条维修记录吗？"_s; },
    .loaded = u"切近，修改后一定要保存修改，否则信息会丢失！！！",
    .duplicate = u"您保存的修改记录重复，请正确修改！",
};

// Turns a char16_t literal from the tables into a QString for the calls that take one, such as
// SaveRequired columns and violations::Kind.table.
QString str(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

// m_list is made in the initializer so it exists before RecordEditor, which is given it; member
// order m_find, m_panel, m_list matches the header so this holds.
CWeiJiCDlg::CWeiJiCDlg(Connection& db, QWidget* parent)
    : Form(db, parent), m_find(this, FindTable), m_panel(this, PanelTable), m_list(new ResultList(this, Id::List)) {
    // Same columns and 75-wide default as the registration form's list, so a record reads alike in
    // both.
    m_list->setColumns(violations::Columns, violations::ColumnWidth);

    QPushButton* query = Fields::button(this, Id::Query, u"查    询"_s);
    QPushButton* close = Fields::button(this, Id::Close, u"退 出 程 序"_s);
    QPushButton* remove = Fields::button(this, Id::Delete, u"记 录 删 除"_s);
    QPushButton* modify = Fields::button(this, Id::Modify, u"记 录 修 改"_s);
    QPushButton* save = Fields::button(this, Id::Save, u"保 存 修 改"_s);
    // The buttons must exist first because RecordEditor takes modify and remove by reference and
    // wires them itself; only query, save and close are connected here.
    m_editor = new RecordEditor(*this, violations::Kind, Texts, m_panel, *m_list, *modify, *remove);
    connect(query, &QPushButton::clicked, this, &CWeiJiCDlg::onQuery);
    connect(save, &QPushButton::clicked, this, &CWeiJiCDlg::onSave);
    // Close hides the form rather than destroying it, so fields and list keep their contents for
    // the next show.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* findBox = new QGroupBox(u"请输入查询条件"_s, this);
    // Three label-field pairs per line: the five find fields leave one slot free on the last line,
    // which the query button takes.
    auto* findGrid = new FieldGrid(3);
    m_find.placeIn(*findGrid);
    findGrid->addWidget(query, findGrid->rowCount() - 1, 6, 1, 2); // the third pair of the last line
    auto* findLayout = new QVBoxLayout(findBox);
    findLayout->addLayout(findGrid);
    // Stretch 1 gives the list the box's spare height.
    findLayout->addWidget(m_list, 1);

    auto* panelBox = new QGroupBox(u"违纪处理"_s, this);
    // One pair per line, so the panel fields stack in a single column.
    auto* panelGrid = new FieldGrid(1, panelBox);
    m_panel.placeIn(*panelGrid);

    auto* top = new QHBoxLayout;
    // The 3:1 stretch gives the find box three quarters of the width.
    top->addWidget(findBox, 3);
    top->addWidget(panelBox, 1);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes the four buttons to the right edge.
    buttons->addStretch();
    for (QPushButton* button : {remove, modify, save, close})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

// The list is cleared first, so a refused or failed query leaves it empty instead of showing the
// previous result.
void CWeiJiCDlg::onQuery() {
    m_list->deleteAllItems();
    const std::optional<Row> find = m_find.read();
    if (!find)
        return;
    // True when none of 学号, 姓名, 栋号 is filled; for example only 学院 filled gives false from
    // anyFilled over the first three, so the query is refused.
    const bool unnamed = !anyFilled(*find, std::span(Conditions).first(3));
    if (!passChecks({{unnamed, u"请您输入要查询的违纪学生的栋号！"_s}}))
        return;
    // whereFilled gets the full Conditions list to build from find; fillList also gets the message
    // for a search that finds nothing.
    Query query = Query::table(str(violations::Kind.table));
    const Outcome outcome = fillList(*this, *m_list, whereFilled(query, *find, Conditions),
                                     u"没有您要查询的违纪学生的记录，请检查您输入的条件是否正确！"_s);
    // Found: the conditions are emptied for the next query; otherwise kept for correcting.
    if (outcome == Outcome::Done)
        m_find.clear();
}

// Completeness is checked here; everything else about the save is left to RecordEditor::save.
void CWeiJiCDlg::onSave() {
    const std::optional<Row> violation = m_panel.read();
    if (!violation)
        return;
    // True if any of the nine SaveRequired columns reads as empty text; 日期 is the one panel column
    // that neither this nor the student-number check looks at.
    const bool incomplete = std::ranges::any_of(
        SaveRequired, [&](const char16_t* column) { return violation->text(str(column)).isEmpty(); });
    // The empty student number is listed before the general incomplete check, and the row reaches
    // the editor only when both pass.
    if (passChecks({{violation->text(u"学号"_s).isEmpty(), u"非法的保存操作！"_s, Box::Warn},
                    {incomplete, u"当数据为空的时候不可以保存！"_s, Box::Warn}}))
        m_editor->save(*violation);
}

} // namespace zorv

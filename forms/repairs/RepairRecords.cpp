/*
 * Implements the form shared by both repair-record views. The constructor builds fields and a list
 * from the description and creates five buttons. It gives the fields, the list and the modify and
 * remove buttons to a RecordEditor, which handles those two. Query and save are handled here:
 * onQuery needs the description's required column and adds its further conditions. onSave checks
 * the saveRequired columns before passing the row to the editor's save.
 */
#include "forms/repairs/RepairRecords.h"

#include "data/FilledConditions.h"
#include "ui/Checks.h"
#include "ui/FieldGrid.h"
#include "ui/Fields.h"
#include "ui/ListQuery.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

QString str(const char16_t* text) {
    return QString::fromUtf16(text);
}

constexpr int ColumnWidth = 85;

// The pick-to-modify, loaded and duplicate texts are the same for both forms. The pick-to-delete
// text and both confirmations come from the description.
RecordEditorTexts editorTexts(const RepairRecordsDescription& description) {
    return {
        .pickToModify = u"请您选中要修改的房间，然后再操作！",
        .pickToDelete = description.pickToDelete,
        .askModify = description.askModify,
        .askDelete = description.askDelete,
        .loaded = u"切近，修改后一定要保存修改，否则信息会丢失！！！",
        .duplicate = u"您保存的修改记录重复，请正确修改！",
    };
}

} // namespace

// The description is held by reference; both derived forms pass a namespace-scope object that
// outlives the form.
RepairRecords::RepairRecords(Connection& db, const RepairRecordsDescription& description, QWidget* parent)
    : Form(db, parent), m_description(description), m_texts(editorTexts(description)),
      m_fields(this, description.fields), m_list(new ResultList(this, description.ids.list)) {
    m_list->setColumns(description.columns, ColumnWidth);

    QPushButton* query = Fields::button(this, description.ids.query, u"维修记录查询"_s);
    QPushButton* save = Fields::button(this, description.ids.save, u"保存修改"_s);
    QPushButton* modify = Fields::button(this, description.ids.modify, u"记录修改"_s);
    QPushButton* remove = Fields::button(this, description.ids.remove, u"记录删除"_s);
    QPushButton* close = Fields::button(this, CloseId, u"退出程序"_s);
    // Modify and remove are not connected here; they are given to the editor along with the fields
    // and list it works on.
    m_editor = new RecordEditor(*this, description.kind, m_texts, m_fields, *m_list, *modify, *remove);
    connect(query, &QPushButton::clicked, this, &RepairRecords::onQuery);
    connect(save, &QPushButton::clicked, this, &RepairRecords::onSave);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* box = new QGroupBox(str(description.groupCaption), this);
    auto* grid = new FieldGrid(4);
    m_fields.placeIn(*grid);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(grid);
    boxLayout->addWidget(new QLabel(u"请你输入查询条件，*为毕填项"_s, box));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The buttons appear right-aligned in this order after the stretch.
    for (QPushButton* button : {query, save, modify, remove, close})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);
}

void RepairRecords::onQuery() {
    // Cleared first, so a refused query leaves the list empty.
    m_list->deleteAllItems();
    const std::optional<Row> fields = m_fields.read();
    if (!fields)
        return;
    const QString required = str(m_description.queryRequired);
    if (!passChecks({{fields->text(required).isEmpty(), str(m_description.queryRequiredMessage)}}))
        return;
    // The required column always matches its typed value, while the further conditions apply only
    // when filled. For example, on the public form, building 3 with a chosen compensation and a
    // typed date filters on 栋号 and 是否赔偿 only.
    Query query = Query::table(str(m_description.kind.table)).where(required, fields->value(required));
    fillList(*this, *m_list, whereFilled(query, *fields, m_description.queryConditions),
             u"没有您要查询的维修记录，请确认您输入的条件是否正确！"_s);
}

void RepairRecords::onSave() {
    const std::optional<Row> repair = m_fields.read();
    if (!repair)
        return;
    // For example, on the private form an empty 年度 sets incomplete, the warning shows, and the
    // editor is never called.
    const bool incomplete = std::ranges::any_of(
        m_description.saveRequired, [&](const char16_t* column) { return repair->text(str(column)).isEmpty(); });
    if (passChecks({{incomplete, u"当数据为空的时候不可以保存！"_s, Box::Warn}}))
        m_editor->save(*repair);
}

} // namespace zorv

#include "ui/RecordEditor.h"

#include "ui/FieldSet.h"
#include "ui/Form.h"
#include "ui/MessageBox.h"
#include "ui/ResultList.h"

#include <QItemSelectionModel>
#include <QPushButton>

namespace zorv {

RecordEditor::RecordEditor(Form& form, const RecordKind& kind, const RecordEditorTexts& texts, const FieldSet& fields,
                           ResultList& list, QPushButton& modify, QPushButton& remove)
    : QObject(&form), m_form(form), m_kind(kind), m_texts(texts), m_fields(fields), m_list(list), m_modify(modify),
      m_remove(remove) {
    m_modify.setEnabled(false);
    m_remove.setEnabled(false);
    connect(&m_list, &ResultList::itemChanged, this, &RecordEditor::onItemChanged);
    connect(&m_modify, &QPushButton::clicked, this, &RecordEditor::modify);
    connect(&m_remove, &QPushButton::clicked, this, &RecordEditor::remove);
}

void RecordEditor::onItemChanged(int row) {
    m_current = row;
    m_modify.setEnabled(true);
    m_remove.setEnabled(true);
}

// After a change or a deletion the index may name no row at all: nothing is picked then.
bool RecordEditor::hasCurrentRow() const {
    return m_current >= 0 && m_current < m_list.rowCount();
}

void RecordEditor::modify() {
    if (!hasCurrentRow()) {
        showBox(Box::RefuseYesNo, QString::fromUtf16(m_texts.pickToModify));
        return;
    }
    const Row listed = m_list.row(m_current);
    if (!askYesNo(m_texts.askModify(listed)))
        return;
    m_fields.show(listed);
    takeOffList();
    bool stored = false;
    if (m_form.runQuery([&] { stored = isStored(m_form.db(), m_kind, listed); }) != Form::Outcome::Done)
        return;
    // A record no longer stored leaves nothing to replace: the save then only adds.
    m_loaded = stored ? std::optional<Row>(m_kind.keyOf(listed)) : std::nullopt;
    if (stored)
        warn(QString::fromUtf16(m_texts.loaded));
}

void RecordEditor::remove() {
    if (!hasCurrentRow()) {
        showBox(Box::RefuseYesNo, QString::fromUtf16(m_texts.pickToDelete));
        return;
    }
    const Row listed = m_list.row(m_current);
    // Deletions are the administrator's: refused before the question, not after it.
    if (!Form::permits(Accounts::Role::Administrator) || !askYesNo(m_texts.askDelete(listed)))
        return;
    qint64 removed = 0;
    const Form::Outcome outcome = m_form.runAction([&] { removed = deleteRecord(m_form.db(), m_kind, listed); },
                                                   {m_remove.text().remove(u'&'), Accounts::Role::Administrator});
    if (outcome == Form::Outcome::Done && removed > 0)
        takeOffList();
}

void RecordEditor::takeOffList() {
    m_list.deleteRow(m_current);
    // The view moves its highlight to a neighbour of the removed row without a pick; the
    // highlighted row is the one the buttons act on next.
    const QModelIndexList highlighted = m_list.selectionModel()->selectedRows();
    m_current = highlighted.isEmpty() ? -1 : highlighted.first().row();
}

void RecordEditor::save(const Row& row) {
    const Form::Outcome outcome = m_form.runAction([&] {
        replaceRecord(m_form.db(), m_kind, m_loaded, row,
                      Refusal{QString::fromUtf16(m_texts.duplicate), RefusalKind::Warning});
    });
    if (outcome != Form::Outcome::Done)
        return;
    m_loaded.reset();
    m_list.appendRow(row);
    m_fields.clear();
}

} // namespace zorv

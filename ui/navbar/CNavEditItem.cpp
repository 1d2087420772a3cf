/*
 * An in-place line editor placed over a folder name or an item label. It ends on Return, Enter or
 * Escape, or when it loses focus, and every path funnels into Close. Close runs only once: it
 * hides the editor, emits Edited with the target, the index and the text unless the edit was
 * cancelled or the text is empty, and then schedules its own deletion. Item edits also connect
 * textChanged to Widen, so the box grows with the text.
 */
#include "ui/navbar/CNavEditItem.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace zorv {

CNavEditItem::CNavEditItem(QWidget* bar, Target target, int index, const QString& text, const QRect& rect)
    : QLineEdit(text, bar), m_target(target), m_index(index), m_minWidth(rect.width()) {
    setFont(bar->font());
    setCursor(Qt::IBeamCursor);
    setFrame(true);
    setGeometry(rect);
    if (m_target == Target::Item)
        connect(this, &QLineEdit::textChanged, this, &CNavEditItem::Widen);
    selectAll();
}

void CNavEditItem::Cancel() {
    m_cancelled = true;
    Close();
}

void CNavEditItem::keyPressEvent(QKeyEvent* event) {
    // Both keys end the edit by handing the focus back to the bar.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Only Escape cancels. Return and Enter keep the text.
        m_cancelled = event->key() == Qt::Key_Escape;
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        if (!m_closed) // the focus may not have moved (no active window)
            Close();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CNavEditItem::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Losing focus commits the edit unless it was already cancelled.
    Close();
}

// Both the key handler and the focus loss reach this point, and the guard lets only the first
// proceed. deleteLater keeps the object alive through the current event.
void CNavEditItem::Close() {
    if (m_closed)
        return;
    m_closed = true;
    hide();
    const QString result = text();
    if (!m_cancelled && !result.isEmpty())
        Q_EMIT Edited(m_target, m_index, result);
    deleteLater();
}

// The width is the text width plus two average characters, kept between m_minWidth and the room up
// to the parent's right edge. For example, min 80, wanted 150, parent width 300 and x 200 give a
// limit of 100, so the width is 100.
void CNavEditItem::Widen() {
    const int wanted = fontMetrics().horizontalAdvance(text()) + 2 * fontMetrics().averageCharWidth();
    int limit = wanted;
    if (parentWidget())
        limit = std::max(m_minWidth, parentWidget()->width() - x());
    resize(std::clamp(wanted, m_minWidth, std::max(m_minWidth, limit)), height());
}

} // namespace zorv

#pragma once

#include <QLineEdit>

namespace zorv {

// In-place editor of an item or folder label. It closes itself when it loses the focus and,
// unless cancelled or empty, reports its text.
class CNavEditItem : public QLineEdit {
    Q_OBJECT

public:
    // Whose label is edited.
    enum class Target { Item, Folder };

    CNavEditItem(QWidget* bar, Target target, int index, const QString& text, const QRect& rect);

    Target EditedTarget() const { return m_target; }
    int Index() const { return m_index; }
    // Closes without a report (the bar is going away).
    void Cancel();

Q_SIGNALS:
    void Edited(zorv::CNavEditItem::Target target, int index, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Close();
    void Widen();

    Target m_target;
    int m_index;
    int m_minWidth;
    bool m_cancelled = false;
    bool m_closed = false;
};

} // namespace zorv

#pragma once

#include <QLineEdit>

namespace zorv {

// In-place editor of an item or folder label. It closes itself when it loses the focus and,
// unless cancelled or empty, reports its text with code 2 (item) or 3 (folder).
class CNavEditItem : public QLineEdit {
    Q_OBJECT

public:
    CNavEditItem(QWidget* bar, int code, int index, const QString& text, const QRect& rect);

    int Code() const { return m_code; }
    int Index() const { return m_index; }
    // Closes without a report (the bar is going away).
    void Cancel();

Q_SIGNALS:
    void Edited(int code, int index, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Close();
    void Widen();

    int m_code;
    int m_index;
    int m_minWidth;
    bool m_cancelled = false;
    bool m_closed = false;
};

} // namespace zorv

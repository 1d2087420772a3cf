#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

namespace zorv {

// The caps-lock, num-lock and scroll-lock indicators at the right of the status bar. Each
// shows its text while its lock is on and is blank otherwise; the state is read from the
// keyboard whenever a key goes down or up and when the program becomes active.
class LockIndicators final : public QObject {
    Q_OBJECT
public:
    explicit LockIndicators(QStatusBar* bar);

    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_caps;
    QLabel* m_num;
    QLabel* m_scroll;
};

} // namespace zorv

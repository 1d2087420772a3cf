#pragma once

#include <QPixmap>
#include <QWidget>

namespace zorv {

// The right pane of the main window: a tiled background and nothing else.
class CZORVView final : public QWidget {
    Q_OBJECT
public:
    explicit CZORVView(QWidget* parent = nullptr);

    const QPixmap& tile() const { return m_tile; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_tile;
};

} // namespace zorv

/*
 * Reads the start-up picture in the constructor and keeps whether it loaded; Show sizes the
 * frameless window to the picture, centres it on the primary screen when there is one, and paints
 * it; paintEvent then copies the picture to the window's top-left corner.
 */
#include "shell/CSplashWnd.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

namespace zorv {

CSplashWnd::CSplashWnd(const QString& fileName) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("CSplashWnd"));
    QImageReader reader(fileName);
    // The content decides, whatever the file is called.
    reader.setDecideFormatFromContent(true);
    m_loaded = reader.read(&m_picture);
    if (!m_loaded)
        m_picture = QImage();
}

bool CSplashWnd::Show() {
    if (!m_loaded)
        return false;
    QRect frame(QPoint(0, 0), m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.moveCenter(screen->geometry().center());
    setGeometry(frame);
    setFixedSize(m_picture.size());
    show();
    // repaint paints at once, not when events are next processed, so the picture appears before
    // start-up goes on.
    repaint();
    return true;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

} // namespace zorv

#pragma once

#include <QImage>
#include <QWidget>

namespace zorv {

// The picture shown while the program starts: a borderless window, centred on the
// screen, exactly the size of the picture.
class CSplashWnd final : public QWidget {
    Q_OBJECT
public:
    // The start-up picture, compiled into the program: shown whatever folder it starts in.
    static constexpr char16_t Picture[] = u":/pictures/bgl.jpg";

    // Loads the picture; a missing file or one that is not a picture loads nothing.
    explicit CSplashWnd(const QString& fileName = QString::fromUtf16(Picture));

    bool IsLoaded() const { return m_loaded; }
    QSize PictureSize() const { return m_picture.size(); }
    // Shows and paints the window; false when nothing was loaded.
    bool Show();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_loaded = false;
};

} // namespace zorv

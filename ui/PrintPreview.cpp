/*
 * Implements the print-preview dialog: a toolbar for printing, PDF, paging and zoom above a scroll
 * area that holds one page view. The view keeps the current page in a cached image sized to its
 * own area. The dialog renders that image by painting the page source at the printer's resolution,
 * scaled down to the image. relayout lays the source out again and clamps the current page;
 * fitView sizes the view from the paper size and the zoom, and runs whenever the dialog or the
 * scroll viewport is resized or shown.
 */
#include "ui/PrintPreview.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {
constexpr int PageMargin = 12; // grey around the page, screen pixels
} // namespace

// Shows the current page; renders it again only when the page or the size changed.
class PrintPreview::PageView : public QWidget {
public:
    // The view fills its whole rect on every paint, so Qt need not erase it first.
    explicit PageView(PrintPreview& preview) : m_preview(preview) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void invalidate() {
        // An empty image never matches the wanted size, so the next paint renders the page again.
        m_image = {};
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        const QRect page = rect().adjusted(PageMargin, PageMargin, -PageMargin, -PageMargin);
        if (page.isEmpty())
            return;
        const qreal ratio = devicePixelRatioF();
        // The image is sized in device pixels and tagged with the ratio: on a 2x screen a 400x600
        // page area gets an 800x1200 image, drawn at its logical size.
        const QSize pixels = (QSizeF(page.size()) * ratio).toSize();
        // Only a size change or invalidate() renders again; scrolling and exposing repaint from
        // the cache.
        if (m_image.size() != pixels) {
            m_image = m_preview.render(pixels);
            m_image.setDevicePixelRatio(ratio);
        }
        painter.drawImage(page.topLeft(), m_image);
    }

private:
    PrintPreview& m_preview;
    QImage m_image;
};

PrintPreview::PrintPreview(QPrinter& printer, PageSource& pages, QWidget* parent)
    : QDialog(parent), m_printer(printer), m_pages(pages), m_bar(new QToolBar(this)),
      m_pageBox(new QSpinBox(this)), m_pagesLabel(new QLabel(this)), m_scroll(new QScrollArea(this)),
      m_view(new PageView(*this)) {
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // First on the bar: on a narrow screen the bar's end folds away behind its » button.
    QAction* pdf = m_bar->addAction(u"打印到 PDF"_s, this, &PrintPreview::pdfRequested);
    pdf->setObjectName(u"pdfAction"_s);
    // The printer is set up through the dialog first; the layout is redone because paper or
    // orientation may have changed there, and only then is the request emitted.
    QAction* print = m_bar->addAction(u"打印"_s, this, [this] {
        QPrintDialog dialog(&m_printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        relayout();
        Q_EMIT printRequested();
    });
    print->setObjectName(u"printAction"_s);
    print->setShortcut(QKeySequence::Print);
    m_bar->addSeparator();
    m_bar->addAction(u"上一页"_s, this, [this] { setCurrentPage(m_page - 1); })->setShortcut(Qt::Key_PageUp);
    m_bar->addWidget(m_pageBox);
    m_bar->addWidget(m_pagesLabel);
    m_bar->addAction(u"下一页"_s, this, [this] { setCurrentPage(m_page + 1); })->setShortcut(Qt::Key_PageDown);
    m_bar->addSeparator();
    auto* zooms = new QActionGroup(this);
    QAction* fitWidth = m_bar->addAction(u"适合宽度"_s, this, [this] { setZoom(Zoom::FitWidth); });
    QAction* fitPage = m_bar->addAction(u"适合页面"_s, this, [this] { setZoom(Zoom::FitPage); });
    for (QAction* action : {fitWidth, fitPage}) {
        action->setCheckable(true);
        zooms->addAction(action);
    }
    // Fit page is checked to match m_zoom's initial value.
    fitPage->setChecked(true);

    // Without keyboard tracking, typing 12 goes to page 12 once instead of to page 1 first.
    m_pageBox->setKeyboardTracking(false);
    // The spin box counts from 1, pages from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });

    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The filter catches viewport resizes, such as when a scroll bar appears or vanishes.
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);
    relayout();
}

void PrintPreview::relayout() {
    // At least one page even when the source reports none, so the spin box range and the clamp
    // below stay valid.
    m_pageCount = std::max(1, m_pages.layOut(m_printer));
    m_pageBox->setRange(1, m_pageCount);
    m_pagesLabel->setText(u" / %1 "_s.arg(m_pageCount));
    m_page = std::clamp(m_page, 0, m_pageCount - 1);
    // Blocked so that setting the value does not re-enter setCurrentPage through valueChanged.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    fitView();
    m_view->invalidate();
}

void PrintPreview::setCurrentPage(int page) {
    page = std::clamp(page, 0, m_pageCount - 1);
    if (page == m_page)
        return;
    m_page = page;
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    // A newly shown page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
    m_view->invalidate();
}

void PrintPreview::setZoom(Zoom zoom) {
    m_zoom = zoom;
    fitView();
}

void PrintPreview::fitView() {
    const QSizeF paper = m_printer.pageLayout().fullRectPixels(m_printer.resolution()).size();
    if (paper.isEmpty())
        return;
    QSizeF room = m_scroll->maximumViewportSize() - QSize(2 * PageMargin, 2 * PageMargin);
    if (m_zoom == Zoom::FitWidth)
        room.rwidth() -= m_scroll->verticalScrollBar()->sizeHint().width();
    const qreal scale = m_zoom == Zoom::FitWidth
                            ? room.width() / paper.width()
                            : std::min(room.width() / paper.width(), room.height() / paper.height());
    // The scale is floored at 0.05 so a tiny window still gets a non-empty page.
    const QSize page = (paper * std::max<qreal>(scale, 0.05)).toSize();
    m_view->resize(page + QSize(2 * PageMargin, 2 * PageMargin));
}

QImage PrintPreview::render(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The printer's resolution, so the fonts' point sizes come out as printed.
    const int resolution = m_printer.resolution();
    // Dots per inch turned into dots per meter: 600 dpi / 0.0254 gives 23622.
    const int dotsPerMeter = int(std::lround(resolution / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    const QPageLayout page = m_printer.pageLayout();
    const QRectF paper = page.fullRectPixels(resolution);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Scaled from paper pixels to image pixels, then moved to the printable area's corner, so the
    // source paints with the same origin and units as on the printer.
    painter.scale(size.width() / paper.width(), size.height() / paper.height());
    painter.translate(page.paintRectPixels(resolution).topLeft());
    m_pages.paintPage(painter, m_page);
    painter.end();
    // Emitted on each render, that is, each time the page is actually painted.
    Q_EMIT pagePainted(m_page);
    return image;
}

void PrintPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitView();
}

void PrintPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitView();
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitView();
    return QDialog::eventFilter(watched, event);
}

} // namespace zorv

#pragma once

#include "ui/PageSource.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace zorv {

// The preview of printed pages. It paints only the page shown, when it is shown: a
// long list has thousands of pages, and the user looks at a few.
class PrintPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage };

    PrintPreview(QPrinter& printer, PageSource& pages, QWidget* parent = nullptr);

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    void setZoom(Zoom zoom);
    // After the printer's paper or orientation changed.
    void relayout();

Q_SIGNALS:
    void pagePainted(int page);
    void printRequested(); // the user chose a printer in the print dialog
    void pdfRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageView;

    void fitView();
    QImage render(QSize size);

    QPrinter& m_printer;
    PageSource& m_pages;
    int m_pageCount = 1;
    int m_page = 0;
    Zoom m_zoom = Zoom::FitPage;
    QToolBar* m_bar;
    QSpinBox* m_pageBox;
    QLabel* m_pagesLabel;
    QScrollArea* m_scroll;
    PageView* m_view;
};

} // namespace zorv

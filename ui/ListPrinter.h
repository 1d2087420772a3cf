#pragma once

#include "ui/ListExport.h"
#include "ui/PageSource.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPageLayout>

#include <memory>

class QPainter;
class QPrinter;

namespace zorv {

// Prints a list as a table: the caption and date as title on every page, the header
// repeated, columns fitted to the page width (text elided when they cannot fit), page
// numbers at the foot.
class ListPrinter {
public:
    // Where everything goes on the pages of one printer layout, in its device pixels.
    // Texts shaped for a layout, kept from page to page.
    struct ShapedTexts;
    struct Layout {
        qreal width = 0; // of the printable area
        qreal height = 0;
        qreal resolution = 0;
        qreal titleHeight = 0;
        qreal rowHeight = 0;
        qreal footHeight = 0;
        int rowsPerPage = 1;
        int pages = 1;
        QList<qreal> widths; // of the columns, filling the width
        std::shared_ptr<ShapedTexts> shaped;
    };

    // The font's family is kept; sizes are the printer's.
    ListPrinter(const ListTable& table, const QFont& font, QDate date = QDate::currentDate());

    // Landscape when the columns' natural widths do not fit a portrait page.
    QPageLayout::Orientation preferredOrientation(QPrinter& printer) const;
    // Rows that fit a page of the printer's current layout.
    int rowsPerPage(QPrinter& printer) const;
    Layout layout(QPrinter& printer) const;
    // Paints one page (0-based) of the layout; the painter's device must have the
    // printer's resolution, its origin at the printable area's corner.
    void paintPage(QPainter& painter, const Layout& layout, int page) const;
    // Paints every page on the printer; returns the pages painted, 0 when cancelled or
    // the printer could not start.
    int print(QPrinter& printer, const ListProgress& progress = {}) const;

private:
    // Natural column widths in device pixels of the printer.
    QList<qreal> naturalWidths(QPrinter& printer) const;

    const ListTable& m_table;
    QFont m_body;
    QFont m_bold;
    QFont m_title;
    QDate m_date;
};

// A list's pages for the preview and the printing of pages.
class ListPages final : public PageSource {
public:
    explicit ListPages(const ListPrinter& list) : m_list(list) {}
    int layOut(QPrinter& printer) override;
    void paintPage(QPainter& painter, int page) const override;
    const ListPrinter::Layout& layout() const { return m_layout; }

private:
    const ListPrinter& m_list;
    ListPrinter::Layout m_layout;
};

} // namespace zorv

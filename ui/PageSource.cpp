/*
 * Paints each page of a page source on a printer in order, asking the progress callback before
 * each page and aborting the print job when it answers false.
 */
#include "ui/PageSource.h"

#include <QPainter>
#include <QPrinter>

namespace zorv {

int printPages(QPrinter& printer, PageSource& pages, const PageProgress& progress) {
    const int count = pages.layOut(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    for (int page = 0; page < count; ++page) {
        if (progress && !progress(page, count)) {
            printer.abort();
            return 0;
        }
        if (page > 0)
            printer.newPage();
        pages.paintPage(painter, page);
    }
    painter.end();
    return count;
}

} // namespace zorv

#pragma once

#include <functional>

class QPainter;
class QPrinter;

namespace zorv {

// Pages to print: what the print preview shows and printing paints, whatever they hold
// (a list's table, receipts, notices).
class PageSource {
public:
    virtual ~PageSource() = default;
    // Lays the pages out for the printer's current paper; returns how many there are (1 at least).
    virtual int layOut(QPrinter& printer) = 0;
    // Paints one page (0-based) of the last layout. The painter's device has the printer's
    // resolution and its origin at the printable area's corner.
    virtual void paintPage(QPainter& painter, int page) const = 0;
};

// Told the pages done and how many there are before each page; false cancels.
using PageProgress = std::function<bool(int pagesDone, int pages)>;

// Lays the pages out and paints every one on the printer. Returns the pages painted, 0
// when cancelled or the printer could not start.
int printPages(QPrinter& printer, PageSource& pages, const PageProgress& progress = {});

} // namespace zorv

#pragma once

#include "ui/ListExport.h"

#include <functional>

class QKeyEvent;
class QPrinter;
class QString;
class QWidget;

namespace zorv {

class PageSource;
class ResultList;

// What a result list offers its user: copy, export to .xlsx or .csv, print preview.
namespace listactions {

// Asks where to save; empty when the user cancels. Replaceable so that tests name the
// path without a dialog.
using PathChooser =
    std::function<QString(QWidget* parent, const QString& title, const QString& suggested, const QString& filter)>;
void setPathChooser(PathChooser chooser); // null restores the file dialog
// When set, printing paints straight on this printer instead of showing the preview.
void setDirectPrinter(QPrinter* printer);

// Asks where to save a file: the caption as its name in the documents folder suggested,
// the suffix added when missing. Empty when the user cancels.
QString chooseSavePath(QWidget* parent, const QString& title, const QString& caption, const QString& suffix,
                       const QString& filter);
// Says the text for a while in the status bar of the main window the widget's window
// belongs to (else of the application's main window); nothing when there is none.
void showStatus(const QWidget& from, const QString& text);

// The list's content: the selected rows, or every row when none is selected (or when
// selectedOnly is false). Caption = the window's title.
ListTable table(const ResultList& list, bool selectedOnly);

// The context menu and the keys Ctrl+C, Ctrl+P.
void install(ResultList& list);
// True when the key was one of the list's commands (and was carried out).
bool handleKey(ResultList& list, const QKeyEvent& event);

void copy(const ResultList& list);
void exportXlsx(ResultList& list);
void exportCsv(ResultList& list);
void print(ResultList& list);

// Shows pages in the print preview, from where they go to a printer or a PDF file (or
// straight onto the direct printer when one is set). setUp chooses paper and
// orientation before the pages are laid out.
using PageSetup = std::function<void(QPrinter&)>;
void printPages(QWidget& owner, PageSource& pages, const QString& caption, const PageSetup& setUp = {});

} // namespace listactions
} // namespace zorv

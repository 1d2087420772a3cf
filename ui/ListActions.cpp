/*
 * Gives a ResultList its copy, export and print actions, reached from a context menu set up by
 * install() or from keys passed to handleKey(). Each action first snapshots the list into a
 * ListTable (caption from the window title, headers, column widths and a cell reader), then hands
 * it to listexport or ListPrinter along with a progress callback that also reports cancellation.
 * Two process-wide hooks, a path chooser and a direct printer, replace the file dialog and the
 * print preview when they are set. Results end in a status-bar message or a warning.
 */
#include "ui/ListActions.h"

#include "ui/ListPrinter.h"
#include "ui/MessageBox.h"
#include "ui/PrintPreview.h"
#include "ui/ResultList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace zorv::listactions {

namespace {

// Built on first use. An empty chooser means the standard save dialog is used.
PathChooser& chooser() {
    static PathChooser chooser;
    return chooser;
}

// A reference to the static pointer, so that setDirectPrinter can overwrite it. Null means the
// preview is shown; the printer is not owned here.
QPrinter*& directPrinter() {
    static QPrinter* printer = nullptr;
    return printer;
}

QString choosePath(QWidget* parent, const QString& title, const QString& caption, const QString& suffix,
                   const QString& filter) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = listexport::sheetName(caption);
    name.replace(u'\'', u'_');
    // Documents is used when it exists, otherwise the home folder.
    const QDir folder(!documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
    const QString suggested = folder.filePath(name + suffix);
    QString path = chooser() ? chooser()(parent, title, suggested, filter)
                             : QFileDialog::getSaveFileName(parent, title, suggested, filter);
    // The suffix is added only when it is missing, ignoring case: "rooms.XLSX" stays as it is, and
    // "rooms" becomes "rooms.xlsx". A cancelled dialog's empty path stays empty.
    if (!path.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

// A progress dialog over the list's window, shown only when the work takes a while;
// its setValue lets the window repaint and the user cancel.
std::unique_ptr<QProgressDialog> progressFor(QWidget& list, const QString& text, int rows) {
    // std::max keeps the range from being 0..0 for an empty list.
    auto dialog = std::make_unique<QProgressDialog>(text, u"取消"_s, 0, std::max(rows, 1), list.window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(400);
    // Neither auto-close nor auto-reset, so reaching the maximum neither hides nor resets the
    // dialog; callers close it themselves.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    return dialog;
}

ListProgress reporter(QProgressDialog& dialog) {
    // The callback holds the dialog by reference, so it must not outlive it; it returns false once
    // the user has cancelled.
    return [&dialog](int done) {
        dialog.setValue(done);
        return !dialog.wasCanceled();
    };
}

void printOn(QPrinter& printer, PageSource& pages, QWidget& owner) {
    const auto progress = progressFor(owner, u"正在准备打印…"_s, 1);
    printPages(printer, pages, [&](int done, int count) {
        // The page count is known only once printing reports it, so the maximum that started at 1
        // is raised here.
        progress->setMaximum(count);
        return reporter(*progress)(done);
    });
}

} // namespace

void setPathChooser(PathChooser c) {
    chooser() = std::move(c);
}

void setDirectPrinter(QPrinter* printer) {
    directPrinter() = printer;
}

QString chooseSavePath(QWidget* parent, const QString& title, const QString& caption, const QString& suffix,
                       const QString& filter) {
    return choosePath(parent, title, caption, suffix, filter);
}

namespace {

constexpr int StatusMs = 10000;

// The main window's own status bar; one is never made where there was none.
QStatusBar* statusBarOf(const QWidget* window) {
    const auto* main = qobject_cast<const QMainWindow*>(window);
    return main ? main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

// Walks up from the widget's window through the windows that own it, and uses the first main
// window that has a direct status bar. Failing that, it tries every top-level window. If none has
// a bar, nothing is shown.
void showStatus(const QWidget& from, const QString& text) {
    // The forms are windows of their own, owned by the main window.
    for (const QWidget* window = from.window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (QStatusBar* bar = statusBarOf(window)) {
            bar->showMessage(text, StatusMs);
            return;
        }
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (QStatusBar* bar = statusBarOf(window)) {
            bar->showMessage(text, StatusMs);
            return;
        }
}

ListTable table(const ResultList& list, bool selectedOnly) {
    ListTable t;
    t.caption = list.window()->windowTitle();
    for (int column = 0; column < list.columnCount(); ++column) {
        t.headers.append(list.model()->headerData(column, Qt::Horizontal).toString());
        t.widths.append(list.columnWidth(column));
    }
    QList<int> rows;
    if (selectedOnly && list.selectionModel())
        for (const QModelIndex& index : list.selectionModel()->selectedRows())
            rows.append(index.row());
    // Sorting keeps list order rather than selection order: a selection of {5, 2} becomes [2, 5],
    // so cell(1, c) reads row 5.
    std::ranges::sort(rows);
    // With no selection, or when selectedOnly is false, every row is used. The cell readers hold
    // the list by reference, so the table must not outlive the list.
    if (rows.isEmpty()) {
        t.rowCount = list.rowCount();
        t.cell = [&list](int row, int column) { return list.itemText(row, column); };
    } else {
        t.rowCount = int(rows.size());
        t.cell = [&list, rows](int row, int column) { return list.itemText(rows.at(row), column); };
    }
    return t;
}

void install(ResultList& list) {
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&list, &QWidget::customContextMenuRequested, &list, [&list](const QPoint& at) {
        // A new menu is built for each request and exec blocks until it closes; each action uses
        // the list as its context.
        QMenu menu(&list);
        QAction* copyAction = menu.addAction(u"复制"_s, &list, [&list] { copy(list); });
        copyAction->setShortcut(QKeySequence::Copy);
        menu.addSeparator();
        menu.addAction(u"导出为 Excel 文件…"_s, &list, [&list] { exportXlsx(list); });
        menu.addAction(u"导出为 CSV 文件…"_s, &list, [&list] { exportCsv(list); });
        menu.addSeparator();
        QAction* printAction = menu.addAction(u"打印…"_s, &list, [&list] { print(list); });
        printAction->setShortcut(QKeySequence::Print);
        menu.exec(list.viewport()->mapToGlobal(at));
    });
}

// Returns true when it handled the key, so the caller can stop the event there.
bool handleKey(ResultList& list, const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy)) {
        copy(list);
        return true;
    }
    if (event.matches(QKeySequence::Print)) {
        print(list);
        return true;
    }
    return false;
}

void copy(const ResultList& list) {
    // Copies only the selected rows, or every row when nothing is selected.
    QApplication::clipboard()->setText(listexport::tabText(table(list, true)));
}

void exportXlsx(ResultList& list) {
    const ListTable content = table(list, false);
    const QString path =
        choosePath(&list, u"导出为 Excel 文件"_s, content.caption, u".xlsx"_s, u"Excel 文件 (*.xlsx)"_s);
    if (path.isEmpty())
        return;
    const auto progress = progressFor(list, u"正在导出…"_s, content.rowCount);
    bool cancelled = false;
    // The cancelled flag tells a cancelled export apart from a finished one; a cancel gets neither
    // a warning nor a status message.
    const QString error = listexport::writeXlsx(path, content, reporter(*progress), &cancelled);
    progress->close();
    if (!error.isEmpty())
        warn(u"导出失败：%1"_s.arg(error));
    else if (!cancelled)
        showStatus(list, u"已导出 %1 行到 %2"_s.arg(content.rowCount).arg(QDir::toNativeSeparators(path)));
}

void exportCsv(ResultList& list) {
    const ListTable content = table(list, false);
    const QString path = choosePath(&list, u"导出为 CSV 文件"_s, content.caption, u".csv"_s, u"CSV 文件 (*.csv)"_s);
    if (path.isEmpty())
        return;
    const auto progress = progressFor(list, u"正在导出…"_s, content.rowCount);
    const QByteArray bytes = listexport::csv(content, reporter(*progress));
    progress->close();
    if (bytes.isEmpty())
        return; // cancelled
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        warn(u"导出失败：%1"_s.arg(file.errorString()));
        return;
    }
    showStatus(list, u"已导出 %1 行到 %2"_s.arg(content.rowCount).arg(QDir::toNativeSeparators(path)));
}

void print(ResultList& list) {
    const ListTable content = table(list, false);
    const ListPrinter printer(content, list.font());
    ListPages pages(printer);
    printPages(list, pages, content.caption,
               [&](QPrinter& target) { target.setPageOrientation(printer.preferredOrientation(target)); });
}

void printPages(QWidget& owner, PageSource& pages, const QString& caption, const PageSetup& setUp) {
    // A direct printer skips the preview, but the page setup is still applied to it.
    if (QPrinter* target = directPrinter()) {
        if (setUp)
            setUp(*target);
        printOn(*target, pages, owner);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(caption);
    if (setUp)
        setUp(printer);
    PrintPreview preview(printer, pages, owner.window());
    preview.setWindowTitle(u"打印预览 - %1"_s.arg(caption));
    // These handlers hold locals by reference; the locals live until exec returns.
    QObject::connect(&preview, &PrintPreview::printRequested, &preview, [&] {
        printOn(printer, pages, owner);
        preview.accept();
    });
    // Printing to a PDF file needs no printer.
    QObject::connect(&preview, &PrintPreview::pdfRequested, &preview, [&] {
        const QString path = choosePath(&preview, u"打印到 PDF"_s, caption, u".pdf"_s, u"PDF 文件 (*.pdf)"_s);
        if (path.isEmpty())
            return;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setDocName(caption);
        // The PDF takes the preview printer's page layout, so its pages match what the preview
        // shows.
        pdf.setPageLayout(printer.pageLayout());
        printOn(pdf, pages, owner);
        preview.relayout(); // the pages were laid out for the file
    });
    // The preview fits the screen it opens on.
    if (const QScreen* screen = owner.screen())
        preview.resize(preview.sizeHint().expandedTo(QSize(900, 700)).boundedTo(screen->availableGeometry().size() -
                                                                                 QSize(16, 40)));
    preview.exec();
}

} // namespace zorv::listactions

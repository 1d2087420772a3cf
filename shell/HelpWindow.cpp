/*
 * Shows the help page. openHelp first asks the given opener, or the desktop, to open it, and only
 * when that fails does it fall back to a non-modal HelpWindow. That window is a child of the owner
 * and is reused on later calls. The window shows the given local file, or the copy in the
 * program's resources when that file is absent.
 */
#include "shell/HelpWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// The copy of res/help/index.html in the program's resources.
constexpr char16_t BuiltInPage[] = u"qrc:/help/index.html";

} // namespace

// These window flags give a title bar with only the listed buttons: system menu, close and
// maximize.
HelpWindow::HelpWindow(const QUrl& page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_browser(new QTextBrowser(this)) {
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(u"帮助"_s);
    // The window is non-modal, so the rest of the program stays usable while help is open.
    setModal(false);
    m_browser->setOpenExternalLinks(true);
    // A URL that is not a local file, or that names no existing file, gets the built-in page
    // instead.
    const bool onDisk = page.isLocalFile() && QFileInfo(page.toLocalFile()).isFile();
    m_browser->setSource(onDisk ? page : QUrl(QString::fromUtf16(BuiltInPage)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Within a 1024×768 screen, with room for the frame and the taskbar.
    resize(760, 600);
}

// A true result means the page opened elsewhere, so no window is made and nullptr is returned.
HelpWindow* openHelp(QWidget& owner, const QUrl& page, const UrlOpener& opener) {
    if (opener ? opener(page) : QDesktopServices::openUrl(page))
        return nullptr;
    // Only direct children are searched, so each owner reuses its one help window. A later call
    // does not load its page into a window that already exists.
    auto* window = owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new HelpWindow(page, &owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace zorv

#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QTextBrowser;

namespace zorv {

// The help page in a window of our own, for a desktop where no browser opens it.
class HelpWindow final : public QDialog {
    Q_OBJECT
public:
    // The page is a local file; the copy compiled into the program shows when it is missing.
    HelpWindow(const QUrl& page, QWidget* parent);

    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

// Opens a web address the way the desktop does; false when nothing opened it.
using UrlOpener = std::function<bool(const QUrl&)>;

// Opens the help page with the opener (the desktop's when none is given); when that
// fails, shows it in the owner's help window, made once. Returns that window when shown.
HelpWindow* openHelp(QWidget& owner, const QUrl& page, const UrlOpener& opener = {});

} // namespace zorv

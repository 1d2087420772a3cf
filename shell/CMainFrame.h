#pragma once

#include "shell/FormTable.h"
#include "ui/navbar/CNavImageList.h"
#include "ui/navbar/NavBarTypes.h"

#include <QMainWindow>

#include <array>

class QAction;
class QSplitter;
class CZORVView;

namespace zorv {
class CNavBarCtrl;
struct Placement;
} // namespace zorv

// The main window: the navigation bar and the background view side by side, the menu,
// toolbar and status bar, and every form, created once and hidden. The bar's items show
// the forms; a form is hidden, never destroyed, until the window goes.
class CMainFrame final : public QMainWindow, public zorv::CNavBarOwner {
    Q_OBJECT
public:
    explicit CMainFrame(zorv::Connection& db, QWidget* parent = nullptr);
    ~CMainFrame() override;

    int OnNavBarNotify(int code, zorv::NavBarNotifyRecord& record) override;

    zorv::Form* form(zorv::FormId id) const { return m_forms[static_cast<std::size_t>(id)]; }
    zorv::CNavBarCtrl* navBar() const { return m_wndNavBar; }
    QSplitter* splitter() const { return m_wndSplitter; }
    CZORVView* view() const { return m_view; }
    int currentFolder() const { return m_nCurFolder; }

    // Shows the logged-in user in the status bar (nothing while nobody logs in).
    void showUser();

    // The web page of toolbar command 2056: the help page shipped next to the program.
    static QUrl helpPage();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createClient();
    void fillNavBar();
    void createMenu();
    void createToolBar();
    void createStatusBar();
    void createForms(zorv::Connection& db);
    QAction* commandAction(int command, const QString& text);

    void place(const zorv::Placement& placement);
    void hideForms(zorv::FormSet forms);
    void onFolderOpening(int folder);
    int askRemoval(const QString& question) const;

    QSplitter* m_wndSplitter = nullptr;
    zorv::CNavBarCtrl* m_wndNavBar = nullptr;
    zorv::CNavImageList m_ImageLarge{QSize(40, 40)};
    zorv::CNavImageList m_ImageSmall{QSize(16, 16)};
    bool m_bClosing = false;
    int m_nCurFolder = 0;
    bool m_bInitializing = true;
    bool m_splitterMoved = false;
    CZORVView* m_view = nullptr;
    std::array<zorv::Form*, zorv::FormCount> m_forms{};
};

#pragma once

#include "ui/navbar/CNavImageList.h"

#include <QMainWindow>

#include <cstddef>
#include <vector>

class QAction;
class QSplitter;

namespace zorv {

class CNavBarCtrl;
class CZORVView;
class Connection;
class Form;
struct NavBarNotifyRecord;
struct Showing;

// The main window: the navigation bar and the background view side by side, the menu,
// toolbar and status bar, and every form of the registry, created once and hidden. The bar's
// items show the forms; a form is hidden, never destroyed, until the window goes.
class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(Connection& db, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The form of a registry row.
    Form* form(std::size_t row) const { return m_forms.at(row); }
    CNavBarCtrl* navBar() const { return m_navBar; }
    QSplitter* splitter() const { return m_splitter; }
    CZORVView* view() const { return m_view; }
    int currentFolder() const { return m_openFolder; }

    // Shows the logged-in user in the status bar (nothing while nobody logs in).
    void showUser();

    // The web page of the toolbar's help command: the help page shipped next to the program.
    static QUrl helpPage();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createClient();
    void fillNavBar();
    void connectNavBar();
    void createMenu();
    void createToolBar();
    void createStatusBar();
    void createForms(Connection& db);
    QAction* commandAction(int command, const QString& text);

    void showForm(const Showing& showing);
    void hideForms(const std::vector<std::size_t>& rows);
    void onFolderOpening(int folder);
    static void askRemoval(NavBarNotifyRecord& record, const QString& question);

    QSplitter* m_splitter = nullptr;
    CNavBarCtrl* m_navBar = nullptr;
    CNavImageList m_largeIcons{QSize(40, 40)};
    CNavImageList m_smallIcons{QSize(16, 16)};
    int m_openFolder = 0;
    bool m_fillingBar = true;
    bool m_splitterMoved = false;
    CZORVView* m_view = nullptr;
    std::vector<Form*> m_forms; // by registry row; owned by this window
};

} // namespace zorv

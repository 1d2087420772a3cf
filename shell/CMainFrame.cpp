#include "shell/CMainFrame.h"

#include "art/Artwork.h"
#include "shell/CZORVView.h"
#include "shell/Navigation.h"
#include "ui/Form.h"
#include "ui/MessageBox.h"
#include "ui/navbar/CNavBarCtrl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QSplitter>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Window identifiers kept as object names: the splitter's first pane.
constexpr int PaneFirst = 0xE900;
// Yes/No with the warning icon; the message box helper knows the icon value.

} // namespace

CMainFrame::CMainFrame(zorv::Connection& db, QWidget* parent) : QMainWindow(parent) {
    setObjectName(u"CMainFrame"_s);
    // No maximise box: the window starts maximised and stays so.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createClient();
    createToolBar();
    createStatusBar();
    createMenu();
    createForms(db);
}

CMainFrame::~CMainFrame() {
    m_bClosing = true;
    // The bar reports its removals to this window while it is still whole.
    m_wndNavBar->DestroyWindow();
}

void CMainFrame::createClient() {
    m_wndSplitter = new QSplitter(Qt::Horizontal, this);
    m_wndSplitter->setObjectName(QString::number(PaneFirst));
    m_wndSplitter->setChildrenCollapsible(true);
    setCentralWidget(m_wndSplitter);

    // Made inside the splitter, so that it is a child window from the start.
    m_wndNavBar = new zorv::CNavBarCtrl(m_wndSplitter);
    m_wndNavBar->Create(m_wndSplitter, QRect(), PaneFirst, zorv::NBS_DEFAULT_FLAGS);
    m_wndSplitter->insertWidget(0, m_wndNavBar);
    // A visible child: shown with the window.
    m_wndNavBar->show();
    m_view = new CZORVView(m_wndSplitter);
    m_view->resize(100, 100);
    m_wndSplitter->insertWidget(1, m_view);
    // The bar keeps its width when the window is resized; the view takes the rest.
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    connect(m_wndSplitter, &QSplitter::splitterMoved, this, [this] { m_splitterMoved = true; });

    m_wndNavBar->SetBarColour(QColor(90, 110, 165));
    m_wndNavBar->SetLabelColour(QColor(255, 255, 239));
    fillNavBar();
}

void CMainFrame::fillNavBar() {
    // Image n is the same picture in both lists.
    for (int i = 0; i < zorv::art::NavIconCount; ++i) {
        m_ImageSmall.Add(QPixmap::fromImage(zorv::art::navIcon(i, m_ImageSmall.ImageSize().width())));
        m_ImageLarge.Add(QPixmap::fromImage(zorv::art::navIcon(i, m_ImageLarge.ImageSize().width())));
    }
    m_wndNavBar->UseImageList(&m_ImageLarge, 2);
    m_wndNavBar->UseImageList(&m_ImageSmall, 1);

    const auto& folders = zorv::navFolders();
    for (std::size_t i = 0; i < folders.size(); ++i)
        m_wndNavBar->AppendFolder(QString::fromUtf16(folders[i]), quint32(i));
    for (const zorv::NavItemSpec& item : zorv::navItems())
        m_wndNavBar->PlaceItem(item.folder, item.requestedPosition, QString::fromUtf16(item.text), item.image, 0);

    m_wndNavBar->SetOwner(this);
    m_wndNavBar->OpenFolder(1);
    m_nCurFolder = 1;
    m_bInitializing = false;
}

void CMainFrame::createForms(zorv::Connection& db) {
    for (const zorv::FormIdentity& identity : zorv::formCatalog())
        m_forms[static_cast<std::size_t>(identity.id)] = zorv::createForm(identity.id, db, this);
}

int CMainFrame::OnNavBarNotify(int code, zorv::NavBarNotifyRecord& record) {
    switch (code) {
    case zorv::NBN_ITEM_CLICKED:
        // Forms are found by folder and position, so a moved item shows the form of its new place.
        if (const auto placement = zorv::navPlacement(m_nCurFolder, record.index))
            place(*placement);
        return 1;
    case zorv::NBN_FOLDER_OPENING:
        m_nCurFolder = record.index;
        if (!m_bInitializing)
            onFolderOpening(record.index);
        return 1;
    case zorv::NBN_ITEM_REMOVING:
        return m_bClosing ? 1 : askRemoval(u"Are you sure you want to remove this folder shortcut?"_s);
    case zorv::NBN_FOLDER_REMOVING:
        return m_bClosing ? 1 : askRemoval(u"Are you sure you want to remove the specified folder?"_s);
    default:
        return 1;
    }
}

int CMainFrame::askRemoval(const QString& question) const {
    return zorv::askYesNoWarning(question) ? 1 : 0;
}

void CMainFrame::onFolderOpening(int folder) {
    // The forms of the folder being opened keep their state.
    for (int other = 0; other < zorv::NavFolderCount; ++other)
        if (other != folder)
            hideForms(zorv::folderForms(other));
}

void CMainFrame::place(const zorv::Placement& placement) {
    zorv::Form* shown = form(placement.shows);
    shown->setGeometry(QRect(placement.at, zorv::formIdentity(placement.shows).size));
    shown->show();
    shown->raise();
    shown->activateWindow();
    if (placement.showNormal)
        shown->showNormal();
    if (placement.caption)
        shown->setWindowTitle(QString::fromUtf16(placement.caption));
    hideForms(placement.hides);
}

void CMainFrame::hideForms(zorv::FormSet forms) {
    for (const zorv::FormIdentity& identity : zorv::formCatalog())
        if (forms.contains(identity.id))
            form(identity.id)->hide();
}

QUrl CMainFrame::helpPage() {
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(u"help/index.html"_s));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (zorv::askOkCancel(u"你确定要退出系统吗？"_s))
        event->accept();
    else
        event->ignore();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The bar takes a fifth of the client width (the window may still be growing to its
    // maximised size), until the user moves the splitter: from then on it is the user's.
    if (!m_splitterMoved) {
        const int barWidth = width() / 5;
        m_wndSplitter->setSizes(
            {barWidth, std::max(0, m_wndSplitter->width() - m_wndSplitter->handleWidth() - barWidth)});
    }
}

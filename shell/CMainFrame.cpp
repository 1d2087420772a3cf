#include "shell/CMainFrame.h"

#include "art/Artwork.h"
#include "shell/CZORVView.h"
#include "shell/FormRegistry.h"
#include "ui/Form.h"
#include "ui/MessageBox.h"
#include "ui/OnScreen.h"
#include "ui/navbar/CNavBarCtrl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QSplitter>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// Window identifiers kept as object names: the splitter's first pane.
constexpr int PaneFirst = 0xE900;

} // namespace

CMainFrame::CMainFrame(Connection& db, QWidget* parent) : QMainWindow(parent) {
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
    // The bar goes with this window's children, after this window is no longer whole: its
    // removal reports are answered by nobody, so nothing is asked.
    m_navBar->disconnect(this);
}

void CMainFrame::createClient() {
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QString::number(PaneFirst));
    m_splitter->setChildrenCollapsible(true);
    setCentralWidget(m_splitter);

    m_navBar = new CNavBarCtrl(m_splitter);
    m_navBar->setObjectName(QString::number(PaneFirst));
    m_splitter->insertWidget(0, m_navBar);
    // A visible child: shown with the window.
    m_navBar->show();
    m_view = new CZORVView(m_splitter);
    m_view->resize(100, 100);
    m_splitter->insertWidget(1, m_view);
    // The bar keeps its width when the window is resized; the view takes the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_splitterMoved = true; });

    m_navBar->SetBarColour(QColor(90, 110, 165));
    m_navBar->SetLabelColour(QColor(255, 255, 239));
    fillNavBar();
}

void CMainFrame::fillNavBar() {
    // Image n is the same picture in both lists.
    for (int i = 0; i < art::NavIconCount; ++i) {
        m_smallIcons.Add(QPixmap::fromImage(art::navIcon(i, m_smallIcons.ImageSize().width())));
        m_largeIcons.Add(QPixmap::fromImage(art::navIcon(i, m_largeIcons.ImageSize().width())));
    }
    m_navBar->UseImageList(&m_largeIcons, ImageSize::Large);
    m_navBar->UseImageList(&m_smallIcons, ImageSize::Small);

    const auto groups = barGroups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        m_navBar->AppendFolder(QString::fromUtf16(groups[i]), quint32(i));
    for (const BarItem& item : barItems()) {
        [[maybe_unused]] const int placed =
            m_navBar->PlaceItem(item.group, item.request, QString::fromUtf16(item.text), item.image, 0);
        Q_ASSERT_X(placed == item.position, "CMainFrame", "a bar item's requested position puts it elsewhere");
    }

    connectNavBar();
    m_navBar->OpenFolder(1);
    m_openFolder = 1;
    m_fillingBar = false;
}

void CMainFrame::connectNavBar() {
    connect(m_navBar, &CNavBarCtrl::itemClicked, this, [this](NavBarNotifyRecord& record) {
        // Forms are found by folder and position, so a moved item shows the form of its new place.
        if (const auto showing = shownAt(m_openFolder, record.index))
            showForm(*showing);
    });
    connect(m_navBar, &CNavBarCtrl::folderOpening, this, [this](NavBarNotifyRecord& record) {
        m_openFolder = record.index;
        if (!m_fillingBar)
            onFolderOpening(record.index);
    });
    connect(m_navBar, &CNavBarCtrl::itemRemoving, this, [](NavBarNotifyRecord& record) {
        askRemoval(record, u"Are you sure you want to remove this folder shortcut?"_s);
    });
    connect(m_navBar, &CNavBarCtrl::folderRemoving, this, [](NavBarNotifyRecord& record) {
        askRemoval(record, u"Are you sure you want to remove the specified folder?"_s);
    });
}

void CMainFrame::askRemoval(NavBarNotifyRecord& record, const QString& question) {
    record.refused = !askYesNoWarning(question);
}

void CMainFrame::createForms(Connection& db) {
    for (const FormRow& row : formRegistry())
        m_forms.push_back(createForm(row, db, this));
}

void CMainFrame::onFolderOpening(int folder) {
    // The forms of the folder being opened keep their state.
    for (int other = 0; other < int(barGroups().size()); ++other)
        if (other != folder)
            hideForms(groupForms(other));
}

void CMainFrame::showForm(const Showing& showing) {
    const FormRow& row = formRegistry()[showing.form];
    Form* shown = form(showing.form);
    shown->setGeometry(QRect(row.at, row.size));
    shown->show();
    // Its fixed place, unless the screen is too small for the form there.
    keepOnScreen(*shown);
    shown->raise();
    shown->activateWindow();
    if (row.showNormal)
        shown->showNormal();
    if (showing.caption)
        shown->setWindowTitle(QString::fromUtf16(showing.caption));
    for (const QMetaObject* hidden : row.hides)
        if (const auto hiddenRow = rowOf(*hidden))
            form(*hiddenRow)->hide();
}

void CMainFrame::hideForms(const std::vector<std::size_t>& rows) {
    for (const std::size_t row : rows)
        form(row)->hide();
}

QUrl CMainFrame::helpPage() {
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(u"help/index.html"_s));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (askOkCancel(u"你确定要退出系统吗？"_s))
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
        m_splitter->setSizes({barWidth, std::max(0, m_splitter->width() - m_splitter->handleWidth() - barWidth)});
    }
}

} // namespace zorv

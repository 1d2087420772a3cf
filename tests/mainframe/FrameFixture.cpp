/*
 * Builds a main window on the fixture's own test database, sizes it to 1200 by 1000 and shows it.
 * Forms are found among the frame's direct Form children by object name, and bar clicks go to the
 * centres of the rectangles the bar reports. allFormNames gives the order in which those children
 * are created.
 */
#include "FrameFixture.h"

#include "ui/Form.h"
#include "ui/navbar/CNavBarCtrl.h"

#include <QTest>

using namespace Qt::StringLiterals;

// m_db is declared before m_frame, so the database exists when its connection is passed to the
// frame.
FrameFixture::FrameFixture() : m_frame(std::make_unique<zorv::CMainFrame>(m_db.connection())) {
    m_frame->resize(1200, 1000);
    m_frame->show();
    // Only warns, so the tests still run and fail on their own checks.
    if (!QTest::qWaitForWindowExposed(m_frame.get()))
        qWarning("FrameFixture: the main window was not exposed");
}

zorv::Form* FrameFixture::form(const QString& className) const {
    // Only direct children are searched, by object name, which formsCreatedInOrder shows equals
    // each form's class name.
    return m_frame->findChild<zorv::Form*>(className, Qt::FindDirectChildrenOnly);
}

QStringList FrameFixture::visibleForms() const {
    QStringList names;
    for (const zorv::Form* form : m_frame->findChildren<zorv::Form*>(Qt::FindDirectChildrenOnly))
        if (form->isVisible())
            names.append(form->objectName());
    return names;
}

void FrameFixture::showAllForms() {
    for (zorv::Form* form : m_frame->findChildren<zorv::Form*>(Qt::FindDirectChildrenOnly))
        form->show();
}

void FrameFixture::clickFolder(int folder) {
    zorv::CNavBarCtrl* bar = m_frame->navBar();
    // Clicks the centre of the folder's rectangle, so the bar's own hit testing chooses the
    // folder.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->FolderRect(folder).center());
}

void FrameFixture::clickItem(int item) {
    zorv::CNavBarCtrl* bar = m_frame->navBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->IconRect(item).center());
}

QStringList allFormNames() {
    return {u"CSetRoomDialog"_s, u"RepairRoomDialog"_s, u"CFindRoomDlg"_s,   u"CComeRoomDlg"_s,    u"CTiaoRoomDlg"_s,
            u"CQianRoomDlg"_s,   u"CSelectPersonDlg"_s, u"CSelectFangDlg"_s, u"CCountPerson"_s,    u"CTiaoFangDlg"_s,
            u"CSetStdDlg"_s,     u"CShuiDlg"_s,         u"CFangZu"_s,        u"CWeixiuDlg"_s,      u"CSelectXiuDlg"_s,
            u"CUserDlg"_s,       u"CPasswordDlg"_s,     u"CCountShui"_s,     u"CSelectSXiu"_s,     u"CWeiJiDlg"_s,
            u"CWeiJiCDlg"_s,     u"CQianRenDlg"_s,      u"CQianDelDlg"_s,    u"CPiliangRuzhuDlg"_s, u"CAuditDlg"_s};
}

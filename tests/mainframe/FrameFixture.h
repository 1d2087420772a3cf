#pragma once

#include "shell/CMainFrame.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>

namespace zorv {
class Form;
}

// A main window on a fresh database, shown large enough for every item of the bar.
class FrameFixture {
public:
    FrameFixture();

    zorv::CMainFrame& frame() { return *m_frame; }
    zorv::Form* form(const QString& className) const;
    // The class names of the visible forms, in creation order.
    QStringList visibleForms() const;
    void showAllForms();

    // Clicks with the mouse, as a user would.
    void clickFolder(int folder);
    void clickItem(int item);

private:
    TestDatabase m_db;
    std::unique_ptr<zorv::CMainFrame> m_frame;
};

// Every form's class name, in creation order.
QStringList allFormNames();

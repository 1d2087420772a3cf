#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <vector>

namespace zorv {

class CNavImageList;

struct NavBarItem {
    int image = -1; // -1: no icon
    quint32 data = 0;
    QString text;
};

// A folder of the bar; owns its items. Image lists and the hosted window are not owned.
struct NavBarFolder {
    QString name;
    quint32 data = 0;
    const CNavImageList* largeImages = nullptr; // null: the bar's list
    const CNavImageList* smallImages = nullptr;
    QPointer<QWidget> child; // a window shown in the item area instead of items
    bool smallIcons = false;
    std::vector<NavBarItem> items;
};

} // namespace zorv

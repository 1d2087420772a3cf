#pragma once

#include "shell/FormTable.h"

#include <QPoint>

#include <array>
#include <optional>

namespace zorv {

// How the main window shows a form: where (screen pixels, the top left of the form's
// client area; its size is the catalog's), which forms it hides with it, and the caption
// it sets.
struct Placement {
    FormId shows;
    QPoint at;
    FormSet hides;
    const char16_t* caption = nullptr; // null: the caption stays
    bool showNormal = false;           // also restored with the normal show command
};

inline constexpr int NavFolderCount = 8;

struct NavItemSpec {
    int folder;
    int requestedPosition; // as handed to CNavBarCtrl::PlaceItem
    const char16_t* text;
    int image;
};

// The bar's folders (their index is also their item data) and items, in insertion order.
const std::array<const char16_t*, NavFolderCount>& navFolders();
const std::array<NavItemSpec, 22>& navItems();

// The form shown for an item position of a folder; none for a position without a form.
std::optional<Placement> navPlacement(int folder, int position);
// Every form a folder's items can show.
FormSet folderForms(int folder);

// Menu commands that act like an item of the bar.
std::optional<Placement> commandPlacement(int command);

} // namespace zorv

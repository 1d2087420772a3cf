#pragma once

#include <QPoint>
#include <QSize>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

class QMetaObject;
class QWidget;

namespace zorv {

class Connection;
class Form;

// A place on the navigation bar: the item position of a group whose click shows a form.
struct BarPlace {
    int group = -1;                 // index into barGroups(); -1: not on the bar
    int position = -1;              // the item's position in its group once the bar is filled
    const char16_t* text = nullptr; // the item's label; null: the place has no item
    int image = -1;
    int request = -1; // the position handed to CNavBarCtrl::PlaceItem
};

// One way a form is shown: from a bar place, by menu or toolbar commands, or both.
struct FormTrigger {
    BarPlace bar = {};
    std::vector<int> commands = {};
    const char16_t* caption = nullptr; // set when shown this way; null: the caption stays
};

using FormFactory = Form* (*)(Connection& db, QWidget* parent);

// The form's class and how it is made.
struct FormClass {
    const QMetaObject* type;
    FormFactory make;
};

template <class F> Form* makeForm(Connection& db, QWidget* parent) {
    return new F(db, parent);
}

template <class F> constexpr FormClass formClass() {
    return {&F::staticMetaObject, &makeForm<F>};
}

// Everything the shell knows about a form: its class (whose name is the form's objectName),
// caption and size, where the main window shows it (screen pixels, the top left of its client
// area), what shows it, the forms it hides and whether it is also restored with the normal
// show command.
struct FormRow {
    FormClass form;
    const char16_t* caption;
    QSize size;
    QPoint at;
    std::vector<FormTrigger> triggers = {};
    std::vector<const QMetaObject*> hides = {};
    bool showNormal = false;
};

// The forms, in the order in which the main window creates them.
const std::vector<FormRow>& formRegistry();

// The bar's groups, top to bottom (their index is also their data).
std::span<const char16_t* const> barGroups();

// A bar item as it is handed to the bar, in insertion order.
struct BarItem {
    int group;
    int request;
    const char16_t* text;
    int image;
    int position; // where the bar's insertion rule must put it
};
std::vector<BarItem> barItems();

// A form to show and the caption it takes (null: its own).
struct Showing {
    std::size_t form; // row of formRegistry()
    const char16_t* caption;
};
// The form shown by a group's item position; none for a position without a form.
std::optional<Showing> shownAt(int group, int position);
// The form shown by a menu or toolbar command; none for other commands.
std::optional<Showing> shownBy(int command);
// The rows of the forms a group's items can show.
std::vector<std::size_t> groupForms(int group);
// The row of a form class; none for a class that is not registered.
std::optional<std::size_t> rowOf(const QMetaObject& type);

// The form's objectName: its class name without the namespace.
QString formName(const FormRow& row);
// Makes a registered form, owned by parent, named, captioned and sized by its row.
Form* createForm(const FormRow& row, Connection& db, QWidget* parent);
// Names, captions and sizes a form made elsewhere (a test) as its row gives them.
void identify(Form& form);

} // namespace zorv

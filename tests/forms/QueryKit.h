#pragma once

#include "tests/forms/FormKit.h"

// What the query form suites share: residents in the register and the lists read back.
namespace formtest {

struct Resident {
    QString studentNo;
    QString name;
    QString building;
    QString room;
    QString bed;
    QString className = QStringLiteral("计01");
    QString year = QStringLiteral("2004");
    QString college = QStringLiteral("信息学院");
    QString length = QStringLiteral("4");
};

// A resident row as check-in leaves it (the room's counts are not touched).
void addResident(zorv::Connection& db, const Resident& resident);

// One column of every row of a list, sorted: the rows a query listed, in any order.
QStringList listColumn(QWidget& form, QStringView listId, const QString& column);
// Types the text key by key into an edit, as a user would (limits apply).
void type(QWidget& form, QStringView editId, const QString& text);

} // namespace formtest

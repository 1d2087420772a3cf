#pragma once

#include "data/Connection.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QWidget;

// Drives a form through its controls, found by their ids, and reads back what it shows
// and what it stored.
namespace formtest {

// Sets the text of an edit or of an editable drop-down box, as typed.
void setText(QWidget& form, const QString& id, const QString& text);
void setTexts(QWidget& form, std::initializer_list<std::pair<const char16_t*, QString>> texts);
QString text(QWidget& form, const QString& id);
// Clicks a button with the mouse; a disabled button ignores it.
void click(QWidget& form, const QString& id);
bool isEnabled(QWidget& form, const QString& id);
// Presses a key in the focused edit of the form.
void press(QWidget& form, const QString& editId, int key);

int rowCount(QWidget& form, const QString& listId);
QStringList listRow(QWidget& form, const QString& listId, int row);

// Every column of the first row of the query, as list text; empty when there is none.
QStringList dbRow(zorv::Connection& db, const zorv::Query& query);
// The row of a room table (NumRoom, SetRoom, RoomClear), every column in table order.
QStringList roomRow(zorv::Connection& db, const QString& table, const QString& building, const QString& room);
// The three tables that together hold a room.
extern const QStringList RoomTables;
// What the action boundary shows when a write fails through FailingConnection.
QString injectedFailureText();

// Row counts of several tables, to show that nothing changed anywhere.
QList<qint64> counts(zorv::Connection& db, const QStringList& tables);

// A registered room as room entry leaves it, with residents already counted.
void addRoom(zorv::Connection& db, const QString& building, const QString& room, int capacity, int residents = 0,
             bool withSetRoom = true);

} // namespace formtest

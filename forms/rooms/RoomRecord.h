#pragma once

#include "data/Query.h"

#include <QString>
#include <QStringList>

namespace zorv {
class Recordset;
class ResultList;
} // namespace zorv

// A room as the room forms show and store it: its NumRoom and SetRoom values.
struct RoomRecord {
    QString building;
    QString room;
    QString phone;
    QString gender;
    int capacity = 0;
    double fee = 0;
    QString phonePort;
    QString netPort;
    double waterBase = 0;
    double powerBase = 0;

    // The room's row of NumRoom, SetRoom or RoomClear, found by its index.
    static zorv::Query lookup(const QString& table, const QString& building, const QString& room);

    // The ten columns of a room list; only the telephone header differs between the forms.
    static void addColumns(zorv::ResultList& list, const QString& phoneHeader);
    // The cells of a room list row, in column order, as list text (880, not 880.00).
    QStringList cells() const;
    // A room read back from a room list row, numbers parsed from their text.
    static RoomRecord fromRow(const zorv::ResultList& list, int row);

    // Writes the NumRoom columns; the vacancy is what the capacity leaves to the residents.
    void putNumRoom(zorv::Recordset& numRoom, qint64 residents) const;
    void putSetRoom(zorv::Recordset& setRoom) const;
};

#pragma once

#include "forms/rooms/RoomRecord.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace zorv {
class FieldGrid;
}

// The ten room fields shared by room entry and room maintenance, each named by its
// control id; only the building's id differs between the two forms.
class RoomFields {
public:
    struct Range {
        double min;
        double max;
    };

    RoomFields(QWidget* form, const QString& buildingId);

    // Two label-and-field pairs a line, in the fields' order.
    void placeIn(zorv::FieldGrid& grid) const;
    // Building and room can then only be set by the form.
    void setKeyReadOnly(bool readOnly);

    // Takes the values from the controls; a number that does not parse, or a fee
    // outside feeRange, has shown its message and gives nothing.
    std::optional<RoomRecord> read(std::optional<Range> feeRange = std::nullopt) const;
    void show(const RoomRecord& room);

    QLineEdit* building() const { return m_building; }

private:
    QList<std::pair<QString, QWidget*>> m_pairs;
    QLineEdit* m_building;
    QLineEdit* m_room;
    QLineEdit* m_phone;
    QComboBox* m_gender;
    QLineEdit* m_capacity;
    QLineEdit* m_fee;
    QLineEdit* m_phonePort;
    QLineEdit* m_netPort;
    QLineEdit* m_waterBase;
    QLineEdit* m_powerBase;
};

#include "forms/rooms/RoomFields.h"

#include "data/Value.h"
#include "ui/common/FieldGrid.h"
#include "ui/common/Fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

using namespace Qt::StringLiterals;
namespace Fields = zorv::Fields;

RoomFields::RoomFields(QWidget* form, const QString& buildingId)
    : m_building(Fields::textEdit(form, buildingId)), m_room(Fields::textEdit(form, u"1015"_s)),
      m_phone(Fields::textEdit(form, u"1016"_s)), m_gender(Fields::comboBox(form, u"1011"_s, {u"男"_s, u"女"_s})),
      m_capacity(Fields::digitsEdit(form, u"1017"_s)), m_fee(Fields::digitsEdit(form, u"1018"_s)),
      m_phonePort(Fields::textEdit(form, u"1019"_s)), m_netPort(Fields::textEdit(form, u"1020"_s)),
      m_waterBase(Fields::digitsEdit(form, u"1021"_s)), m_powerBase(Fields::digitsEdit(form, u"1022"_s)) {
    m_pairs = {{u"栋       号："_s, m_building}, {u"房间号码："_s, m_room},     {u"电话号码："_s, m_phone},
               {u"入住性别："_s, m_gender},      {u"可住人数："_s, m_capacity}, {u"住宿费用："_s, m_fee},
               {u"电话端口："_s, m_phonePort},   {u"网线端口："_s, m_netPort},  {u"水表底数："_s, m_waterBase},
               {u"电表底数："_s, m_powerBase}};
}

void RoomFields::placeIn(zorv::FieldGrid& grid) const {
    for (const auto& [label, field] : m_pairs)
        grid.add(label, field);
}

void RoomFields::setKeyReadOnly(bool readOnly) {
    for (QLineEdit* edit : {m_building, m_room}) {
        edit->setReadOnly(readOnly);
        // Greyed like a read-only edit box, so nobody tries to type there.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, readOnly ? palette.color(QPalette::Window) : palette.color(QPalette::Base));
        edit->setPalette(palette);
    }
}

std::optional<RoomRecord> RoomFields::read(std::optional<Range> feeRange) const {
    RoomRecord room;
    const auto readFee = [&] {
        return feeRange ? Fields::readDouble(m_fee, room.fee, feeRange->min, feeRange->max)
                        : Fields::readDouble(m_fee, room.fee);
    };
    // The numbers in the order of their controls: the first that fails is the one reported.
    if (!Fields::readInt(m_capacity, room.capacity) || !readFee() || !Fields::readDouble(m_waterBase, room.waterBase) ||
        !Fields::readDouble(m_powerBase, room.powerBase))
        return std::nullopt;
    room.building = m_building->text();
    room.room = m_room->text();
    room.phone = m_phone->text();
    room.gender = m_gender->currentText();
    room.phonePort = m_phonePort->text();
    room.netPort = m_netPort->text();
    return room;
}

void RoomFields::show(const RoomRecord& room) {
    m_building->setText(room.building);
    m_room->setText(room.room);
    m_phone->setText(room.phone);
    m_gender->setEditText(room.gender);
    m_capacity->setText(QString::number(room.capacity));
    m_fee->setText(zorv::Value(room.fee).toText());
    m_phonePort->setText(room.phonePort);
    m_netPort->setText(room.netPort);
    m_waterBase->setText(zorv::Value(room.waterBase).toText());
    m_powerBase->setText(zorv::Value(room.powerBase).toText());
}

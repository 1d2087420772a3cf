#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

// Room transfer: moves a resident to another free bed, at most once per transfer date,
// and keeps the move in the transfer history.
class CTiaoRoomDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1002";
        static constexpr const char16_t* Date = u"1021";
        static constexpr const char16_t* Building = u"1003";
        static constexpr const char16_t* Room = u"1004";
        static constexpr const char16_t* Bed = u"1005";
        static constexpr const char16_t* Transfer = u"1030";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CTiaoRoomDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onTransfer();

    FieldSet m_student;
    FieldSet m_target;
};

} // namespace zorv

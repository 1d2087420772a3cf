#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

// Check-out: ends a student's residence, with or without a checked-out record, after
// asking about open repairs.
class CQianRoomDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1002";
        static constexpr const char16_t* Date = u"1021";
        static constexpr const char16_t* Reason = u"1003";
        static constexpr const char16_t* KeepRecord = u"1039";
        static constexpr const char16_t* DeleteRecord = u"1051";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CQianRoomDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onCheckOut(bool keepRecord);

    FieldSet m_fields;
};

} // namespace zorv

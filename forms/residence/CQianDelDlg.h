#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

// Batch delete of checked-out records that match a student number, a name and a year.
class CQianDelDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1001";
        static constexpr const char16_t* Year = u"1002";
        static constexpr const char16_t* Delete = u"1052";
        static constexpr const char16_t* Close = u"1";
    };

    explicit CQianDelDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onDelete();

    FieldSet m_fields;
};

} // namespace zorv

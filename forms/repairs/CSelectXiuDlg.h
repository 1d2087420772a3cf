/*
 * Declares the public repair-records form. It is a RepairRecords built entirely from the
 * description in its source file, and Id holds the control ids that description and its field
 * table refer to.
 */
#pragma once

#include "forms/repairs/RepairRecords.h"

namespace zorv {

// Public repair records: the repairs of a building, changed or deleted.
class CSelectXiuDlg final : public RepairRecords {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Building = u"1000";
        static constexpr const char16_t* Room = u"1001";
        static constexpr const char16_t* Date = u"1021";
        static constexpr const char16_t* Item = u"1005";
        static constexpr const char16_t* Responsible = u"1006";
        static constexpr const char16_t* Amount = u"1007";
        static constexpr const char16_t* Compensation = u"1019";
        static constexpr const char16_t* List = u"1012";
        static constexpr const char16_t* Query = u"1042";
        static constexpr const char16_t* Save = u"1043";
        static constexpr const char16_t* Modify = u"1044";
        static constexpr const char16_t* Delete = u"1045";
        // Must equal RepairRecords::CloseId, because the base class creates the close button with
        // that id.
        static constexpr const char16_t* Close = RepairRecords::CloseId;
    };

    explicit CSelectXiuDlg(Connection& db, QWidget* parent = nullptr);
};

} // namespace zorv

/*
 * Declares the private repair-records form. It is a RepairRecords whose behaviour comes entirely
 * from the description its constructor passes, and Id holds the control ids that description and
 * its field table use.
 */
#pragma once

#include "forms/repairs/RepairRecords.h"

namespace zorv {

// Private repair records: the repairs of a student number, changed or deleted.
class CSelectSXiu final : public RepairRecords {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* StudentNo = u"1004";
        static constexpr const char16_t* Name = u"1008";
        static constexpr const char16_t* Date = u"1022";
        static constexpr const char16_t* Item = u"1009";
        static constexpr const char16_t* Year = u"1010";
        static constexpr const char16_t* Amount = u"1011";
        static constexpr const char16_t* Compensation = u"1020";
        static constexpr const char16_t* List = u"1012";
        static constexpr const char16_t* Query = u"1046";
        static constexpr const char16_t* Save = u"1024";
        static constexpr const char16_t* Modify = u"1047";
        static constexpr const char16_t* Delete = u"1048";
        // RepairRecords creates the close button itself with CloseId, so this id must stay the
        // base class's.
        static constexpr const char16_t* Close = RepairRecords::CloseId;
    };

    explicit CSelectSXiu(Connection& db, QWidget* parent = nullptr);
};

} // namespace zorv

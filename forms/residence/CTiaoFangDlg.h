#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Transfer records: lists the moves kept in ExchangeRoom for a student number, a name
// or a former building.
class CTiaoFangDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* StudentNo = u"1000";
        static constexpr const char16_t* Name = u"1001";
        static constexpr const char16_t* FormerBuilding = u"1002";
        static constexpr const char16_t* Query = u"1034";
        static constexpr const char16_t* List = u"1014";
    };

    explicit CTiaoFangDlg(Connection& db, QWidget* parent = nullptr);

private:
    void onQuery();

    FieldSet m_fields;
    ResultList* m_moves;
};

} // namespace zorv

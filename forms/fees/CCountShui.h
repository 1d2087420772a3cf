#pragma once

#include "register/UsageTotals.h"
#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;
class UsageChart;

// Utility statistics: a room's water or electricity use over a range of reading dates,
// and the part of it over the standard; the bills of the range drawn as bars.
class CCountShui final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Building = u"1000";
        static constexpr const char16_t* Room = u"1001";
        static constexpr const char16_t* Start = u"1021";
        static constexpr const char16_t* End = u"1022";
        static constexpr const char16_t* Water = u"1025";
        static constexpr const char16_t* Power = u"1026";
        static constexpr const char16_t* Result = u"1012";
        static constexpr const char16_t* Chart = u"chart";
    };

    explicit CCountShui(Connection& db, QWidget* parent = nullptr);

private:
    void count(fees::Utility utility);
    void setHeader(fees::Utility utility);

    FieldSet m_fields;
    ResultList* m_result;
    UsageChart* m_chart;
    // Whether the list needs that button's columns before its next result.
    bool m_needsWaterHeader = true;
    bool m_needsPowerHeader = true;
};

} // namespace zorv

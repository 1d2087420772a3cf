#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

class QLabel;

namespace zorv {

// Fee standards: the prices (water, electricity, rent per person) and the per-person
// water and electricity standards that utility billing charges with, each group saved
// by its own button into the one FeeStd row.
class CSetStdDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* WaterPrice = u"1000";
        static constexpr const char16_t* PowerPrice = u"1001";
        static constexpr const char16_t* Rent = u"1002";
        static constexpr const char16_t* WaterStandard = u"1003";
        static constexpr const char16_t* PowerStandard = u"1004";
        static constexpr const char16_t* SavePrices = u"1037";
        static constexpr const char16_t* SaveStandards = u"1038";
        static constexpr const char16_t* Current = u"1039";
    };

    explicit CSetStdDlg(Connection& db, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One group of FeeStd columns and how its save asks and checks.
    struct Group;
    void save(const Group& group);
    // Reads the stored standards again into the line above the groups.
    void showCurrent();

    FieldSet m_fields;
    QLabel* m_current;
};

} // namespace zorv

#pragma once

#include "register/Roster.h"
#include "ui/FieldSet.h"
#include "ui/Form.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zorv {

class ResultList;

// Batch check-in: reads a roster file (.xlsx or CSV), shows for every row whether the
// check-in would take it or the refusal it would give, checks the accepted rows in at
// once and writes the refused ones to a file for correction.
class CPiliangRuzhuDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* File = u"1000";
        static constexpr const char16_t* Choose = u"1001";
        static constexpr const char16_t* Length = u"1002";
        static constexpr const char16_t* Year = u"1003";
        static constexpr const char16_t* Class = u"1004";
        static constexpr const char16_t* College = u"1005";
        static constexpr const char16_t* Phone = u"1006";
        static constexpr const char16_t* Fee = u"1007";
        static constexpr const char16_t* Date = u"1008";
        static constexpr const char16_t* Preview = u"1010";
        static constexpr const char16_t* Import = u"1011";
        static constexpr const char16_t* ExportRefused = u"1012";
        static constexpr const char16_t* Summary = u"1013";
        static constexpr const char16_t* List = u"1014";
        static constexpr const char16_t* Template = u"1015";
        static constexpr const char16_t* Columns = u"1016";
        static constexpr const char16_t* Close = u"1";
    };
    // What the result column says of a row the check-in takes, before and after import.
    static constexpr const char16_t* Accepted = u"接受";
    static constexpr const char16_t* CheckedIn = u"已入住";

    explicit CPiliangRuzhuDlg(Connection& db, QWidget* parent = nullptr);

    // What the buttons do once a file is chosen; false when nothing came of it. A load the
    // user cancels leaves the form as it was.
    bool loadRoster(const QString& path);
    bool exportRefused(const QString& path);
    // An empty roster to fill in: an .xlsx whose header row is every column a roster may hold.
    bool exportTemplate(const QString& path);

private:
    void onChoose();
    void onPreview();
    // Checks every row of the roster as a dry run and shows the results.
    enum class Preview { Shown, Refused, Cancelled };
    Preview preview();
    void onImport();
    void onExportRefused();
    void onExportTemplate();
    void showResults(const QList<Row>& rows, const QStringList& refusals, const QString& accepted);

    FieldSet m_common;
    QLineEdit* m_file;
    QLabel* m_summary;
    QPushButton* m_import;
    QPushButton* m_export;
    ResultList* m_list;
    residence::Roster m_roster;
    QStringList m_refusals;
    std::optional<Row> m_previewed; // the common values the shown preview was made with
};

} // namespace zorv

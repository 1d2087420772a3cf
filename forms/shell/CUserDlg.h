#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zorv {

class ResultList;

// The user accounts, for administrators: add one (a clerk, or an administrator by the
// check box), list them, delete the selected one. While no account exists anybody may
// add the first, which is always an administrator.
class CUserDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Name = u"1000";
        static constexpr const char16_t* Password = u"1001";
        static constexpr const char16_t* Repeated = u"1002";
        static constexpr const char16_t* Role = u"1016";
        static constexpr const char16_t* List = u"1012";
        static constexpr const char16_t* Add = u"1013";
        static constexpr const char16_t* ListUsers = u"1014";
        static constexpr const char16_t* Delete = u"1015";
        static constexpr const char16_t* Quit = u"1";
        static constexpr const char16_t* NotAllowed = u"1017";
    };
    static const QString NotAllowedText;
    // Said in the form while the account logged in may not manage the accounts.
    static const QString NotAllowedNote;

    explicit CUserDlg(Connection& db, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool mayManage();
    void updateRights();
    void onAdd();
    void onList();
    void onDelete();

    FieldSet m_fields;
    QComboBox* m_role;
    QLabel* m_notAllowed;
    ResultList* m_list;
    QList<QPushButton*> m_commands;
};

} // namespace zorv

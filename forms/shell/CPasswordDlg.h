#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

// The change-password form of the logged-in user: the old password, then the new one
// twice. The passwords typed are emptied whenever the form hides.
class CPasswordDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* User = u"1000";
        static constexpr const char16_t* OldPassword = u"1001";
        static constexpr const char16_t* NewPassword = u"1002";
        static constexpr const char16_t* Repeated = u"1003";
        static constexpr const char16_t* Change = u"1014";
        static constexpr const char16_t* Quit = u"1";
    };
    explicit CPasswordDlg(Connection& db, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onChange();
    void clearPasswords() const;

    FieldSet m_fields;
};

} // namespace zorv

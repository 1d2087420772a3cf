#pragma once

#include "ui/common/Form.h"

namespace zorv {

// The change-password form. There are no user accounts: "更  改" changes nothing and
// writes nothing; "退  出" hides the form.
class CPasswordDlg final : public Form {
    Q_OBJECT
public:
    explicit CPasswordDlg(Connection& db, QWidget* parent = nullptr);
};

} // namespace zorv

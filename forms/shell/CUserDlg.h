#pragma once

#include "ui/common/Form.h"

namespace zorv {

// The add/delete-user form. There are no user accounts: its three user buttons do nothing
// and write nothing; "退出程序" hides the form.
class CUserDlg final : public Form {
    Q_OBJECT
public:
    explicit CUserDlg(Connection& db, QWidget* parent = nullptr);
};

} // namespace zorv

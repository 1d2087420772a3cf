#pragma once

#include "data/Accounts.h"
#include "register/Refusal.h"

#include <QDialog>

#include <functional>

namespace zorv {

class Connection;

// What an action that writes is, for the roles and the audit trail: its name (empty: the
// text of the button that started it) and the least role that may run it.
struct FormAction {
    QString name;
    Accounts::Role need = Accounts::Role::Clerk;
};

// Base of every form: a non-modal window owned by the main window, whose close box only
// hides it. Its name, caption and size are the shell's, which makes it. Each action that touches
// the database runs through runAction(), or runQuery() when it only reads.
class Form : public QDialog {
    Q_OBJECT
public:
    // How Enter and Escape act: swallowed (neither presses a button nor closes the
    // form), or the dialog's own meaning (Enter accepts, Escape rejects; both hide).
    enum class DialogKeys { Swallowed, Standard };
    enum class Outcome { Done, Refused, Failed };
    using ActionInfo = FormAction;
    // The refusal of an action outside the logged-in user's role.
    static QString roleRefusal(Accounts::Role need);
    // Whether the logged-in user may run what needs the role; shows the refusal when not.
    // runAction() asks it too; a form asks it first where a question comes before the action.
    static bool permits(Accounts::Role need);

    Form(Connection& db, QWidget* parent);
    ~Form() override;

    Connection& db() const { return m_db; }

    // Runs one action in one write transaction, taken when it starts. It is done when
    // it returns; refused when it throws a Refusal (rolled back, then the box shows);
    // failed on a database error (rolled back, then "数据库操作失败!\r\n错误信息:<message>").
    // Recordsets belong inside the action, so they are closed before it commits.
    // Refused before anything runs when the logged-in user's role is below the action's
    // need; every row it writes is recorded in the audit trail in its transaction.
    Outcome runAction(const std::function<void()>& action, const ActionInfo& info = {});
    // Runs an action that only reads, as runAction() does, in a read transaction: it waits
    // for no other desk's action and holds none up. A write inside it fails.
    Outcome runQuery(const std::function<void()>& action);

protected:
    void setDialogKeys(DialogKeys keys) { m_keys = keys; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Outcome run(const std::function<void()>& action, const ActionInfo* write);
    // What the audit trail names the form by.
    QString source() const;

    Connection& m_db;
    DialogKeys m_keys = DialogKeys::Swallowed;
};

} // namespace zorv

#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

namespace zorv {

class Connection;
class Recordset;

// Base of every form: a non-modal window owned by the main window, named by its class,
// whose close box only hides it. It owns its recordsets and runs each action that
// touches the database through runAction().
class Form : public QDialog {
    Q_OBJECT
public:
    // How Enter and Escape act: swallowed (neither presses a button nor closes the
    // form), or the dialog's own meaning (Enter accepts, Escape rejects; both hide).
    enum class DialogKeys { Swallowed, Standard };

    Form(Connection& db, const QString& className, const QString& caption, QWidget* parent);
    ~Form() override;

    Connection& db() const { return m_db; }

    // Runs one action in one transaction. Every recordset of the form is closed when it
    // ends. A database failure rolls everything back and reports
    // "数据库操作失败!\r\n错误信息:<message>"; the result is then false.
    bool runAction(const std::function<void()>& action);

protected:
    // A recordset owned by the form for its whole life; the reference stays valid.
    Recordset& addRecordset();
    void closeRecordsets();
    void setDialogKeys(DialogKeys keys) { m_keys = keys; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Connection& m_db;
    std::vector<std::unique_ptr<Recordset>> m_recordsets;
    DialogKeys m_keys = DialogKeys::Swallowed;
};

} // namespace zorv

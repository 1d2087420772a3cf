/*
 * Gives every form a non-modal dialog that holds the database connection and owns the form's
 * recordsets. runAction wraps one action in a transaction, closes all recordsets on each exit
 * path, and turns a DbError into a message box. The key handler decides how Enter and Escape act,
 * and showEvent stops push buttons from taking Enter first.
 */
#include "ui/common/Form.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "ui/common/MessageBox.h"

#include <QKeyEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace zorv {

Form::Form(Connection& db, const QString& className, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_db(db) {
    setObjectName(className);
    setWindowTitle(caption);
    setModal(false);
}

Form::~Form() = default;

Recordset& Form::addRecordset() {
    // Each recordset is held through a unique_ptr, so the returned reference stays valid as the
    // vector grows.
    return *m_recordsets.emplace_back(std::make_unique<Recordset>(m_db));
}

void Form::closeRecordsets() {
    for (const auto& recordset : m_recordsets)
        recordset->close();
}

bool Form::runAction(const std::function<void()>& action) {
    try {
        Transaction transaction(m_db);
        // Cursors end before the transaction does, on every path.
        try {
            action();
        } catch (...) {
            closeRecordsets();
            // Exceptions other than DbError, such as a Refusal, leave runAction after the cursors
            // are closed, without commit being called.
            throw;
        }
        closeRecordsets();
        transaction.commit();
        return true;
    } catch (const DbError& error) {
        // This also covers a failure while opening the transaction or in commit. Recordsets
        // already closed are closed again.
        closeRecordsets();
        AfxMessageBox(u"数据库操作失败!\r\n错误信息:%1"_s.arg(error.message()), MB_OK);
        return false;
    }
}

void Form::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad modifier is ignored, so the keypad's Enter key counts as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepting the event keeps QDialog from acting on these keys. In Swallowed mode they do
    // nothing.
    event->accept();
    if (m_keys == DialogKeys::Standard) {
        if (key == Qt::Key_Escape)
            reject();
        else
            accept();
    }
}

void Form::showEvent(QShowEvent* event) {
    // A focused push button would take Enter for itself before the form sees it.
    for (QPushButton* pushButton : findChildren<QPushButton*>())
        pushButton->setAutoDefault(false);
    QDialog::showEvent(event);
}

} // namespace zorv

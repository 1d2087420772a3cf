#include "ui/Form.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "ui/FailureText.h"
#include "ui/MessageBox.h"

#include <QKeyEvent>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace zorv {

Form::Form(Connection& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_db(db) {
    setModal(false);
}

Form::~Form() = default;

Form::Outcome Form::runAction(const std::function<void()>& action) {
    return run(action, false);
}

Form::Outcome Form::runQuery(const std::function<void()>& action) {
    return run(action, true);
}

Form::Outcome Form::run(const std::function<void()>& action, bool readOnly) {
    std::optional<Refusal> refusal;
    try {
        // A conflict with another desk runs the whole action again, from its first check.
        runRetrying(m_db, [&] {
            refusal.reset();
            Transaction transaction(m_db, readOnly ? Transaction::Read : Transaction::Write);
            try {
                action();
            } catch (Refusal& refused) {
                refusal = std::move(refused);
            }
            if (refusal)
                transaction.rollback();
            else
                transaction.commit();
        });
    } catch (const DbError& error) {
        warn(failureText(error));
        return Outcome::Failed;
    }
    // Shown only now: nothing of the action is held open while the user reads it.
    if (refusal) {
        showBox(boxFor(refusal->kind), refusal->text);
        return Outcome::Refused;
    }
    return Outcome::Done;
}

void Form::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)) {
        QDialog::keyPressEvent(event);
        return;
    }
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

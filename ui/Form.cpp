#include "ui/Form.h"

#include "data/AuditLog.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Retry.h"
#include "data/Session.h"
#include "data/Transaction.h"
#include "ui/FailureText.h"
#include "ui/MessageBox.h"

#include <QAbstractButton>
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

QString Form::roleRefusal(Accounts::Role need) {
    return u"当前用户没有权限执行此操作（需要：%1）"_s.arg(Accounts::roleText(need));
}

QString Form::source() const {
    // The caption the shell gives; a form made on its own goes by its class.
    if (!windowTitle().isEmpty())
        return windowTitle();
    return QString::fromLatin1(metaObject()->className()).section(u"::"_s, -1);
}

bool Form::permits(Accounts::Role need) {
    if (Accounts::allows(Session::user(), need))
        return true;
    refuse(roleRefusal(need));
    return false;
}

Form::Outcome Form::runAction(const std::function<void()>& action, const ActionInfo& info) {
    if (!permits(info.need))
        return Outcome::Refused;
    ActionInfo named = info;
    if (named.name.isEmpty()) {
        // Called from a button's slot: the button says what the action is.
        const auto* button = qobject_cast<const QAbstractButton*>(sender());
        named.name = button ? button->text().remove(u'&') : AuditLog::Nobody;
    }
    return run(action, &named);
}

Form::Outcome Form::runQuery(const std::function<void()>& action) {
    return run(action, nullptr);
}

Form::Outcome Form::run(const std::function<void()>& action, const ActionInfo* write) {
    std::optional<Refusal> refusal;
    try {
        // A conflict with another desk runs the whole action again, from its first check.
        runRetrying(m_db, [&] {
            refusal.reset();
            Transaction transaction(m_db, write ? Transaction::Write : Transaction::Read);
            std::optional<AuditLog::Recording> recording;
            if (write)
                recording.emplace(m_db, source(), write->name);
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

#include "ui/Form.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Retry.h"
#include "data/Transaction.h"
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

namespace {

// The database failure message, with what the user can do when the cause is one they can
// act on. Nothing of the action was stored (unless the server went away during its COMMIT).
QString failureText(const DbError& error) {
    QString text = u"数据库操作失败!\r\n错误信息:%1"_s.arg(error.message());
    switch (error.kind()) {
    case DbError::Kind::Busy:
        return text + u"\r\n\r\n另一个程序正在使用宿舍登记数据库，本次操作没有保存任何内容，请稍后再试。"_s;
    case DbError::Kind::Full:
        return text + u"\r\n\r\n磁盘空间已满，本次操作没有保存任何内容。请腾出磁盘空间后再试。"_s;
    case DbError::Kind::ReadOnly:
        return text + u"\r\n\r\n数据库文件或其所在的文件夹不允许写入，本次操作没有保存任何内容。"_s;
    case DbError::Kind::Corrupt:
        return text + u"\r\n\r\n数据库文件已损坏。请用 zorv-db check 检查，并用 zorv-db restore 从备份恢复。"_s;
    case DbError::Kind::Conflict:
        return text + u"\r\n\r\n另一处正在同时修改同样的记录，本次操作没有保存任何内容，请再试一次。"_s;
    case DbError::Kind::Lost:
        // Broken during COMMIT, the action may have been stored: the hint claims nothing either way.
        return text + u"\r\n\r\n与数据库服务器的连接已断开。下一次操作时会重新连接，请稍后再试一次。"_s;
    case DbError::Kind::Other:
    case DbError::Kind::Refused:
        break;
    }
    return text;
}

} // namespace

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

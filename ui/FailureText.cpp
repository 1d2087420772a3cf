#include "ui/FailureText.h"

#include "data/DbError.h"

using namespace Qt::StringLiterals;

namespace zorv {

// Nothing of the action was stored (unless the server went away during its COMMIT).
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

} // namespace zorv

#include "ui/FailureText.h"

#include "data/DbError.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

struct Hint {
    DbError::Kind kind;
    const char16_t* text;
};

// What the user can do, by the kind of failure; other kinds get no hint. Nothing of the
// action was stored, unless the server went away during its COMMIT: that hint claims
// nothing either way.
constexpr Hint Hints[] = {
    {DbError::Kind::Busy, u"另一个程序正在使用宿舍登记数据库，本次操作没有保存任何内容，请稍后再试。"},
    {DbError::Kind::Full, u"磁盘空间已满，本次操作没有保存任何内容。请腾出磁盘空间后再试。"},
    {DbError::Kind::ReadOnly, u"数据库文件或其所在的文件夹不允许写入，本次操作没有保存任何内容。"},
    {DbError::Kind::Corrupt, u"数据库文件已损坏。请用 zorv-db check 检查，并用 zorv-db restore 从备份恢复。"},
    {DbError::Kind::Conflict, u"另一处正在同时修改同样的记录，本次操作没有保存任何内容，请再试一次。"},
    {DbError::Kind::Lost, u"与数据库服务器的连接已断开。下一次操作时会重新连接，请稍后再试一次。"},
};

} // namespace

QString failureText(const DbError& error) {
    QString text = u"数据库操作失败!\r\n错误信息:%1"_s.arg(error.message());
    const auto* hint = std::ranges::find(Hints, error.kind(), &Hint::kind);
    if (hint != std::end(Hints))
        text += u"\r\n\r\n"_s + QString::fromUtf16(hint->text);
    return text;
}

} // namespace zorv

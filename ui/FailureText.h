#pragma once

#include <QString>

namespace zorv {

class DbError;

// The message of a database failure, "数据库操作失败!\r\n错误信息:<message>", with what the
// user can do when the cause is one they can act on.
QString failureText(const DbError& error);

} // namespace zorv

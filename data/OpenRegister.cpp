/*
 * Opens the register the settings name: a file register goes through RegisterFile::open, while a
 * server register is handed back only once its schema version and its tables and columns match
 * this program's Schema.
 */
#include "data/OpenRegister.h"

#include "data/DatabaseSettings.h"
#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/RegisterFile.h"
#include "data/Schema.h"

using namespace Qt::StringLiterals;

namespace zorv {

std::unique_ptr<Connection> openRegister(const DatabaseSettings& settings) {
    if (!settings.onServer)
        return RegisterFile::open(settings).connection;
    auto db = PgConnection::connect(settings.conninfo);
    const int version = db->schemaVersion();
    // Version 0 means the server has no zorv_version table or no row in it, so init has not run
    // there yet.
    if (version == 0)
        throw DbError(u"服务器上的数据库还没有本系统的数据表，请先运行 zorv-db init"_s, DbError::Kind::Absent);
    if (version != Schema::version())
        throw DbError(u"服务器上数据库的结构版本(%1)与本程序(%2)不符"_s.arg(version).arg(Schema::version()),
                      DbError::Kind::Refused);
    const QStringList missing = Schema::missing(*db);
    if (!missing.isEmpty())
        throw DbError(u"服务器上的数据库缺少本程序需要的数据表或列：%1"_s.arg(missing.join(u", "_s)),
                      DbError::Kind::Refused);
    return db;
}

} // namespace zorv

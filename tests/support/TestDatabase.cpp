#include "tests/support/TestDatabase.h"

#include "data/Query.h"
#include "data/Recordset.h"

TestDatabase::TestDatabase() : m_path(m_dir.filePath(QStringLiteral("JsbDb.db"))) {
    m_db = zorv::SqliteConnection::create(m_path, key());
}

QStringList TestDatabase::column(const QString& sql) {
    zorv::Recordset rs(*m_db);
    rs.open(zorv::Query::select(sql));
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out.append(rs.collect(rs.columns().first()).toText());
    return out;
}

qint64 TestDatabase::count(const QString& table) {
    return column(QStringLiteral("select count(*) from ") + table).value(0).toLongLong();
}

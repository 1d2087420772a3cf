#include "tests/support/FailingConnection.h"

#include "data/DbError.h"

void FailingConnection::countWrite() {
    ++m_writes;
    if (m_failAt > 0 && m_writes == m_failAt)
        throw zorv::DbError(message());
}

zorv::Value FailingConnection::insert(const QString& table, const QStringList& columns,
                                      const QList<zorv::Value>& values) {
    countWrite();
    return m_real.insert(table, columns, values);
}

void FailingConnection::updateRow(const QString& table, const zorv::Value& rowKey, const QStringList& columns,
                                  const QList<zorv::Value>& values) {
    countWrite();
    m_real.updateRow(table, rowKey, columns, values);
}

void FailingConnection::deleteRow(const QString& table, const zorv::Value& rowKey) {
    countWrite();
    m_real.deleteRow(table, rowKey);
}

qint64 FailingConnection::execute(const zorv::Statement& statement) {
    countWrite();
    return m_real.execute(statement);
}

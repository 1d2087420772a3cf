/*
 * Wraps a real connection so that a test can make a chosen write, or a chosen row read, throw
 * DbError with the fixed message(). Every write method first calls countWrite(); that runs any
 * hook or throws before forwarding, so a failed write never reaches the database. Reads are
 * wrapped in a cursor that counts its own steps. failWrite and beforeWrite each reset the shared
 * write counter. Because the hook is checked before the failure, both can target the same write:
 * the hook runs and then the write throws.
 */
#include "tests/support/FailingConnection.h"

#include "data/DbError.h"

namespace {

// Forwards to a real cursor and fails its n-th step.
class FailingCursor final : public zorv::Cursor {
public:
    FailingCursor(std::unique_ptr<zorv::Cursor> real, int failAt) : m_real(std::move(real)), m_failAt(failAt) {}
    const QStringList& columns() const override { return m_real->columns(); }
    int columnIndex(const QString& name) const override { return m_real->columnIndex(name); }
    bool next() override {
        // Each cursor counts its own steps, so every result fails at its n-th row; with n = 1 even
        // an empty result throws on its first next().
        if (++m_steps == m_failAt)
            throw zorv::DbError(FailingConnection::message());
        return m_real->next();
    }
    zorv::Value value(int column) const override { return m_real->value(column); }
    zorv::Value rowKey() const override { return m_real->rowKey(); }

private:
    std::unique_ptr<zorv::Cursor> m_real;
    int m_failAt;
    int m_steps = 0;
};

} // namespace

std::unique_ptr<zorv::Cursor> FailingConnection::open(const zorv::Query& query) {
    std::unique_ptr<zorv::Cursor> cursor = m_real.open(query);
    // With no row failure set, the real cursor is returned unwrapped.
    if (m_failRowAt > 0)
        return std::make_unique<FailingCursor>(std::move(cursor), m_failRowAt);
    return cursor;
}

void FailingConnection::countWrite() {
    ++m_writes;
    if (m_hookAt > 0 && m_writes == m_hookAt && m_hook)
        m_hook();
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

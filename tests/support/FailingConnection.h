#pragma once

#include "data/AuditLog.h"
#include "data/Connection.h"

#include <functional>

// Forwards to a real connection and fails the n-th write (insert, row update, row
// delete or statement) with a DbError, to show that an action leaves nothing behind.
class FailingConnection final : public zorv::Connection {
public:
    explicit FailingConnection(zorv::Connection& real) : m_real(real) {}

    // Fail the n-th write from now on (1 = the next one); 0 never fails.
    void failWrite(int n) {
        m_failAt = n;
        m_writes = 0;
    }
    // Calls `hook` just before the n-th write from now on (counted as failWrite counts),
    // which then goes ahead: to make something happen in the middle of an action.
    void beforeWrite(int n, std::function<void()> hook) {
        m_hookAt = n;
        m_hook = std::move(hook);
        m_writes = 0;
    }
    int writes() const { return m_writes; }
    // Fail reading the n-th row of every result opened from now on (1 = the first row,
    // so even an empty result fails); 0 never fails.
    void failRow(int n) { m_failRowAt = n; }
    static QString message() { return QStringLiteral("injected failure"); }

    std::unique_ptr<zorv::Cursor> open(const zorv::Query& query) override;
    zorv::Value insert(const QString& table, const QStringList& columns, const QList<zorv::Value>& values) override;
    void updateRow(const QString& table, const zorv::Value& rowKey, const QStringList& columns,
                   const QList<zorv::Value>& values) override;
    void deleteRow(const QString& table, const zorv::Value& rowKey) override;
    qint64 execute(const zorv::Statement& statement) override;
    void begin() override { m_real.begin(); }
    void beginRead() override { m_real.beginRead(); }
    void commit() override { m_real.commit(); }
    void rollback() override { m_real.rollback(); }
    bool inTransaction() const override { return m_real.inTransaction(); }
    int schemaVersion() override { return m_real.schemaVersion(); }
    void setSchemaVersion(int version) override { m_real.setSchemaVersion(version); }
    QStringList tableColumns(const QString& table) override { return m_real.tableColumns(table); }
    Engine engine() const override { return m_real.engine(); }
    void setExclusive(bool exclusive) override { m_real.setExclusive(exclusive); }
    zorv::AuditLog& auditLog() override { return m_real.auditLog(); }

private:
    void countWrite();

    zorv::Connection& m_real;
    int m_failAt = 0;
    int m_writes = 0;
    int m_failRowAt = 0;
    int m_hookAt = 0;
    std::function<void()> m_hook;
};

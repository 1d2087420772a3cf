/*
 * Each connection owns one audit trail, created on construction and handed out by reference.
 */
#include "data/Connection.h"

#include "data/AuditLog.h"

namespace zorv {

Connection::Connection() : m_auditLog(std::make_unique<AuditLog>()) {}

Connection::~Connection() = default;

AuditLog& Connection::auditLog() {
    return *m_auditLog;
}

} // namespace zorv

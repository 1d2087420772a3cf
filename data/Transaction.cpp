#include "data/Transaction.h"

namespace zorv {

Transaction::Transaction(Connection& db, Access access) : m_db(db) {
    if (!m_db.inTransaction()) {
        if (access == Read)
            m_db.beginRead();
        else
            m_db.begin();
        m_owner = true;
    }
}

Transaction::~Transaction() {
    if (m_owner && !m_done && m_db.inTransaction()) {
        try {
            m_db.rollback();
        } catch (...) {
            // Nothing more can be done while unwinding; the engine drops the
            // transaction when the connection closes.
        }
    }
}

void Transaction::commit() {
    if (m_owner && !m_done)
        m_db.commit();
    m_done = true;
}

void Transaction::rollback() {
    if (m_owner && !m_done && m_db.inTransaction())
        m_db.rollback();
    m_done = true;
}

} // namespace zorv

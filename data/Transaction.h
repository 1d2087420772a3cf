#pragma once

#include "data/Connection.h"

namespace zorv {

// Everything written between construction and commit() is stored together or not at
// all: the destructor rolls back unless commit() ran. A transaction started while
// another is active joins it; the outermost one decides.
class Transaction {
public:
    // Write: as every action that may store something. Read: for an action that only
    // reads (Connection::beginRead); a write inside it fails.
    enum Access { Write, Read };

    explicit Transaction(Connection& db, Access access = Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& m_db;
    bool m_owner = false;
    bool m_done = false;
};

} // namespace zorv

#pragma once

#include <QList>
#include <QString>

namespace zorv {

class Connection;

// Copies every row of the twelve tables from one register to another (file to server
// or back) in one transaction on the target, then compares the row counts table by
// table; any difference, or a target that already holds rows, undoes the whole copy.
// The source is read in one read transaction (on the server: one repeatable-read
// snapshot), so the copy is of one moment.
// Returns "Table: n rows" for each table. Throws DbError with the reason.
struct CopyOptions {
    bool replace = false;      // delete the target's rows first, in the same transaction
    bool withAccounts = false; // the login accounts too, as a backup holds them
    QString auditAs;           // the command the target's audit trail records the copy as; none when empty
};
QStringList copyRegister(Connection& from, Connection& to, const CopyOptions& options = {});

} // namespace zorv

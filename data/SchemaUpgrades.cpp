#include "data/Schema.h"

#include "data/Accounts.h"
#include "data/AuditLog.h"
#include "data/RentTable.h"

namespace zorv {

// The layout's history. A new version is one more entry here: its number (the last
// one plus 1) and the statements that bring a file of the version before it up to it.
// Each entry runs in one transaction; never change an entry once it has shipped.
const QList<Schema::Upgrade>& Schema::upgrades() {
    static const QList<Upgrade> all = {
        // 1: the twelve tables and their indexes (files made before versions were
        // recorded already hold them, and keep their rows).
        {1, [](Connection::Engine engine) { return statements(engine); }},
        // 2: the user accounts.
        {2, &Accounts::tableStatements},
        // 3: the waits after failed logins, and the count of failures with unknown names.
        {3, &Accounts::waitStatements},
        // 4: the rent settlements.
        {4, &rentlist::tableStatements},
        // 5: the audit trail.
        {5, &AuditLog::tableStatements},
    };
    return all;
}

} // namespace zorv

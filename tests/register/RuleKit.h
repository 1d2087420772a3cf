#pragma once

#include "data/Connection.h"
#include "data/Transaction.h"
#include "register/Refusal.h"
#include "tests/support/RegisterRows.h"
#include "tests/support/TestDatabase.h"

#include <QMetaType>

#include <optional>

Q_DECLARE_METATYPE(zorv::RefusalKind)

// What the register suites share: a rule run as a form's action runs it, in one
// transaction committed only when the rule passes.
namespace registertest {

using namespace zorv::test;

// Runs the rule in a transaction: committed when it passes, rolled back when it refuses.
// Returns the refusal; none when the rule passed.
template <class Rule> std::optional<zorv::Refusal> attempt(zorv::Connection& db, Rule&& rule) {
    zorv::Transaction transaction(db);
    try {
        rule();
    } catch (const zorv::Refusal& refusal) {
        return refusal;
    }
    transaction.commit();
    return std::nullopt;
}

} // namespace registertest

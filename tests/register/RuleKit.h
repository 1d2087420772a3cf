#pragma once

#include "data/Connection.h"
#include "data/Transaction.h"
#include "register/Refusal.h"
#include "tests/support/RegisterRows.h"
#include "tests/support/TestDatabase.h"

#include <QMetaType>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(zorv::RefusalKind)

// What the register suites share: a rule run as a form's action runs it, in one
// transaction committed only when the rule passes.
namespace registertest {

using namespace zorv::test;

// What the bed rules of check-in and transfer say.
inline const QString Full = QStringLiteral("您选择的房间已经住满，请选择其他房间入住！");
inline const QString BedTaken = QStringLiteral("您输入的床位号码已经被占用，请查询后再分配！");
inline const QString NoRoom = QStringLiteral("您输入的房间号码不存在，请初始化后再输入！");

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

// Fails the calling test unless the rule refused with the text and kind given.
inline void checkRefusal(const std::optional<zorv::Refusal>& refusal, const QString& text,
                         zorv::RefusalKind kind = zorv::RefusalKind::Refusal) {
    QVERIFY(refusal);
    QCOMPARE(refusal->text, text);
    QCOMPARE(refusal->kind, kind);
}

} // namespace registertest

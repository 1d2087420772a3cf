/*
 * Deletes checked-out records from StudentQian that match the typed 学号, 姓名 and 年度. Counting and
 * deleting both build their query through checkedOutMatching, so the number asked about and the
 * rows deleted follow the same conditions. The delete refuses when nothing matched.
 */
#include "register/BatchDelete.h"

#include "data/Connection.h"
#include "data/FilledConditions.h"
#include "data/Recordset.h"
#include "register/Refusal.h"

using namespace Qt::StringLiterals;

namespace zorv::checkout {

Query checkedOutMatching(const Row& match) {
    Query query = Query::table(u"StudentQian"_s);
    whereFilled(query, match, {u"学号", u"姓名", u"年度"});
    return query;
}

qint64 countCheckedOut(Connection& db, const Row& match) {
    return countRows(db, checkedOutMatching(match));
}

QString removalQuestion(qint64 count) {
    // The count is inserted as it stands, so the question names the number countCheckedOut
    // returned.
    return u"将删除 %1 条迁出记录，确定吗？"_s.arg(count);
}

qint64 deleteCheckedOut(Connection& db, const Row& match) {
    const qint64 deleted = deleteRows(db, checkedOutMatching(match));
    // Zero rows deleted becomes a Refusal.
    if (deleted == 0)
        throw Refusal{u"没有你要迁出的学生记录，请检查你输入的条件是否正确！"_s};
    return deleted;
}

} // namespace zorv::checkout

#pragma once

#include "data/Statement.h"

#include <QStringList>

namespace zorv {

// A select statement built from fixed texts, every value bound (never spliced into
// the text). Conditions are joined with AND in the order they are added, so a form
// that adds its optional pieces in its fixed field order gets its conditions in
// that order whatever the order of typing.
//
//   Query::table(u"StudentInfo"_s).whereFilled(u"学号"_s, no).whereFilled(u"栋号"_s, b)
//     -> select * from StudentInfo where 学号=? AND 栋号=?   (only the filled pieces)
class Query {
public:
    // "select * from <table>"; its rows can be written back through a Recordset.
    static Query table(const QString& table);
    // Any other select head, such as a join or an aggregate; read only.
    static Query select(const QString& head);

    // column=? with the value, always.
    Query& where(const QString& column, const Value& value);
    // column=? with the text, only when the text is not empty (exact text match).
    Query& whereFilled(const QString& column, const QString& text);
    // column=? with the value, only when include is true (the integer pieces).
    Query& whereIf(bool include, const QString& column, const Value& value);
    // A fixed condition without values ("可住人数<>入住人数", "S.房间号码=N.房间号码").
    Query& whereExpr(const QString& expression);
    // A condition with its own '?' placeholders and their values, in order ("抄表日期>=?").
    Query& whereExpr(const QString& expression, const QList<Value>& values);

    // " order by <columns>" after the conditions ("日期 desc, 学年 desc"; read-only queries,
    // fixed text only).
    Query& orderBy(const QString& columns);
    // The select with its conditions and order; no " where " when there is no condition.
    Statement statement() const;
    // "delete from <table>" with the same conditions (table queries only).
    Statement deleteStatement() const;

    // "select count(*) from <table>" with the same conditions (table queries only).
    Query counted() const;
    // The table whose rows may be written back; empty for a read-only query.
    const QString& writableTable() const { return m_table; }
    const QStringList& conditions() const { return m_conditions; }
    const QList<Value>& params() const { return m_params; }

private:
    QString whereClause() const;

    QString m_head;
    QString m_table;
    QStringList m_conditions;
    QString m_order;
    QList<Value> m_params;
};

} // namespace zorv

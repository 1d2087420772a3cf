#include "data/RegisterCopy.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace zorv {

namespace {
qint64 rowsOf(Connection& db, const QString& table) {
    Recordset rs(db, Query::select(u"select count(*) from "_s + table));
    return rs.value(0).toInteger();
}
} // namespace

QStringList copyRegister(Connection& from, Connection& to) {
    QStringList out;
    // The source is read in one transaction too: the copy is of one moment.
    Transaction reading(from);
    Transaction writing(to);
    for (const Schema::Table& t : Schema::tables()) {
        if (const qint64 there = rowsOf(to, t.name); there != 0)
            throw DbError(u"the target already holds %1 rows in %2; nothing was copied"_s.arg(there).arg(t.name));
        QStringList names;
        for (const Schema::Column& c : t.columns)
            names.append(c.name);
        Recordset rs(from, Query::select(u"select %1 from %2"_s.arg(names.join(u", "_s), t.name)));
        qint64 copied = 0;
        QList<Value> values;
        for (; !rs.eof(); rs.moveNext(), ++copied) {
            values.clear();
            for (int i = 0; i < names.size(); ++i)
                values.append(rs.value(i));
            to.insert(t.name, names, values);
        }
        const qint64 source = rowsOf(from, t.name);
        const qint64 target = rowsOf(to, t.name);
        if (source != copied || target != copied)
            throw DbError(u"%1: %2 rows in the source, %3 copied, %4 in the target; nothing was copied"_s.arg(t.name)
                              .arg(source)
                              .arg(copied)
                              .arg(target));
        out.append(u"%1: %2 rows"_s.arg(t.name).arg(copied));
    }
    writing.commit();
    reading.commit();
    return out;
}

} // namespace zorv

/*
 * Turns a roster into check-in rows and checks them in. The roster columns come from CheckInRules,
 * with six fixed names as the required ones. checkInRows(roster, common) fills each rule's column
 * from the roster column of that name, or from `common` when the roster lacks it. checkInRows(db,
 * rows) checks each row as the form would and collects one refusal text per row. previewCheckIns
 * runs that inside a transaction it rolls back. checkInAccepted then checks in only the rows the
 * preview left without a refusal.
 */
#include "register/BatchCheckIn.h"

#include "data/Transaction.h"
#include "register/CheckIn.h"
#include "register/ColumnRule.h"
#include "register/Refusal.h"

using namespace Qt::StringLiterals;

namespace zorv::residence {

const QStringList& requiredRosterColumns() {
    // The required names are a fixed list, not derived from CheckInRules. Each of these static
    // lists is built once, on the first call.
    static const QStringList columns{u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s};
    return columns;
}

const QStringList& rosterColumns() {
    static const QStringList columns = [] {
        QStringList all;
        for (const ColumnRule& rule : CheckInRules)
            all.append(QString::fromUtf16(rule.column));
        return all;
    }();
    return columns;
}

const QStringList& optionalRosterColumns() {
    static const QStringList columns = [] {
        // The optional columns are rosterColumns() minus the required ones, in the rules' order.
        QStringList optional;
        for (const QString& column : rosterColumns())
            if (!requiredRosterColumns().contains(column))
                optional.append(column);
        return optional;
    }();
    return columns;
}

QStringList missingRosterColumns(const QStringList& header) {
    QStringList missing;
    // The result follows the required list's order; an empty result means the header has all six.
    for (const QString& column : requiredRosterColumns())
        if (!header.contains(column))
            missing.append(column);
    return missing;
}

QList<Row> checkInRows(const Roster& roster, const Row& common) {
    struct Source {
        QString column;
        bool number;
        qsizetype index;
    };
    // Each rule's header index is looked up once, not once per row. An index of -1 means the
    // roster lacks that column.
    QList<Source> sources;
    for (const ColumnRule& rule : CheckInRules) {
        const QString column = QString::fromUtf16(rule.column);
        const bool number = rule.type == ColumnType::Number;
        sources.append({column, number, roster.header.indexOf(column)});
    }
    QList<Row> rows;
    rows.reserve(roster.rows.size());
    for (const QStringList& cells : roster.rows) {
        Row row;
        for (const Source& source : sources) {
            // cells.value gives an empty text past the end of a row, so a short roster row reads
            // as blank in its missing cells.
            const QString text = source.index < 0 ? common.text(source.column) : cells.value(source.index);
            if (source.number) {
                bool ok = false;
                // The text is trimmed before parsing: " 1200 " becomes 1200, while "abc" or an
                // empty text becomes 0.
                const double v = text.trimmed().toDouble(&ok);
                row.set(source.column, ok ? v : 0.0);
            } else {
                row.set(source.column, text);
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

namespace {

// A row's refusal, or an empty text once it is checked in.
QString checkInOne(Connection& db, const Row& row) {
    const RuleTable fields = CheckInRules;
    // The field checks come first. The length check runs only on a row that passes them.
    std::optional<QString> failure = firstFailure(fields, row);
    if (!failure)
        failure = firstOverlong(fields, row); // the form's fields could not have held it
    if (failure)
        return std::move(*failure);
    try {
        // Only a Refusal is caught, so a refused row is reported and the batch goes on. Any other
        // exception leaves the loop.
        checkIn(db, row);
        return QString();
    } catch (const Refusal& refusal) {
        // checkIn refuses before it writes, so the rows before stay as they are.
        return refusal.text;
    }
}

} // namespace

QStringList checkInRows(Connection& db, const QList<Row>& rows, const std::function<void(qsizetype)>& progress) {
    QStringList refusals;
    refusals.reserve(rows.size());
    for (const Row& row : rows) {
        // The refusal count equals the rows done, so progress hears 1, 2 and so on up to
        // rows.size().
        refusals.append(checkInOne(db, row));
        if (progress)
            progress(refusals.size());
    }
    return refusals;
}

QStringList checkInAccepted(Connection& db, const QList<Row>& rows, const QStringList& previewed,
                            const std::function<void(qsizetype)>& progress) {
    // The preview texts must align index by index with the rows.
    Q_ASSERT(previewed.size() == rows.size());
    QStringList refusals;
    refusals.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row the preview refused keeps that text and is not tried again.
        refusals.append(previewed.value(i).isEmpty() ? checkInOne(db, rows[i]) : previewed.value(i));
        if (progress)
            progress(refusals.size());
    }
    return refusals;
}

QStringList previewCheckIns(Connection& db, const QList<Row>& rows, const std::function<void(qsizetype)>& progress) {
    Transaction transaction(db);
    QStringList refusals = checkInRows(db, rows, progress);
    // Earlier rows' writes stay visible to later rows until the rollback. Two roster rows for the
    // same bed therefore show the second one refused in the preview too.
    transaction.rollback();
    return refusals;
}

} // namespace zorv::residence

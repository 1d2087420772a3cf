/*
 * Writes and checks the audit trail. A Recording puts a context on the connection's AuditLog for
 * one action, and while it lives record() turns each changed row into one trail row holding its
 * key, student, room and JSON before and after images. On the file engine each row is numbered
 * from the stored tail and chained to the previous row by a keyed libsodium generic hash, which
 * verify() recomputes in sequence order. On the server the number comes from a sequence and
 * triggers refuse updates, deletes and truncation; select() builds the filtered query the viewer
 * reads.
 */
#include "data/AuditLog.h"

#include "data/Accounts.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// The columns that name a row of each table, as the register keeps them unique.
QStringList keyColumns(const QString& table) {
    // A table not listed yields an empty list, so keyText() then gives Nobody.
    static const QHash<QString, QStringList> keys = {
        {u"StudentInfo"_s, {u"学号"_s}},
        {u"NumRoom"_s, {u"栋号"_s, u"房间号码"_s}},
        {u"SetRoom"_s, {u"栋号"_s, u"房间号码"_s}},
        {u"RoomClear"_s, {u"栋号"_s, u"房间号码"_s}},
        {u"StudentQian"_s, {u"学号"_s, u"姓名"_s}},
        {u"ExchangeRoom"_s, {u"学号"_s, u"调换日期"_s}},
        {u"WeiJi"_s, {u"学号"_s, u"日期"_s}},
        {u"RepairPub"_s, {u"栋号"_s, u"房间号码"_s, u"维修日期"_s}},
        {u"RepairPri"_s, {u"学号"_s, u"维修日期"_s}},
        {u"FeeList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}},
        {u"ExcessList"_s, {u"栋号"_s, u"房间号码"_s, u"抄表日期"_s}},
        {Accounts::Table, {Accounts::NameColumn}},
    };
    return keys.value(table);
}

// A removal has an empty after row, so its before row supplies the key, student and room.
const Row& either(const Row& before, const Row& after) {
    return after.cells().isEmpty() ? before : after;
}

// The key columns' texts joined by '-': building 3 and room 201 give "3-201".
QString keyText(const QString& table, const Row& row) {
    QStringList parts;
    for (const QString& column : keyColumns(table))
        parts.append(row.text(column));
    return parts.isEmpty() ? AuditLog::Nobody : parts.join(u'-');
}

// Uses 房间号 when 房间号码 is empty; a building without a room still gives "3-", and only both empty
// give an empty text.
QString roomText(const Row& row) {
    const QString building = row.text(u"栋号"_s);
    QString room = row.text(u"房间号码"_s);
    if (room.isEmpty())
        room = row.text(u"房间号"_s);
    return building.isEmpty() && room.isEmpty() ? QString() : building + u'-' + room;
}

// Values keep their kind: numbers as numbers, text as text, null as null.
QString json(const Row& row) {
    // A missing side (added or removed) is stored as an empty text rather than "{}".
    if (row.cells().isEmpty())
        return {};
    QJsonObject object;
    for (const auto& [column, value] : row) {
        if (column == Accounts::HashColumn) // a password's hash stays in its own table
            continue;
        if (value.isNull())
            object.insert(column, QJsonValue::Null);
        else if (value.isInteger())
            object.insert(column, value.toInteger());
        else if (value.isDouble())
            object.insert(column, value.toDouble());
        else
            object.insert(column, value.toText());
    }
    // Compact form keeps each image on one line.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The columns whose content the hash covers, in the order it covers them.
const QStringList& hashedColumns() {
    // The order is part of the hash: reordering changes every hash and makes verify() reject
    // existing trails. Sequence must stay first, since tableStatements() and the server path of
    // record() drop the first entry.
    static const QStringList columns = {AuditLog::Sequence, AuditLog::Time,      AuditLog::User,   AuditLog::Desk,
                                        AuditLog::Source,   AuditLog::Action,    AuditLog::TableName,
                                        AuditLog::RowKey,   AuditLog::Student,   AuditLog::Room,
                                        AuditLog::Before,   AuditLog::After};
    return columns;
}

// The keyed hash of a row's content and the hash of the row before it.
QString chainHash(const QByteArray& key, const QString& previous, const QList<QString>& content) {
    crypto_generichash_state state;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    // An empty key falls back to the unkeyed hash.
    crypto_generichash_init(&state, key.isEmpty() ? nullptr : k, std::size_t(key.size()), crypto_generichash_BYTES);
    const auto feed = [&state](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // The 4-byte length is fed in the machine's native byte order.
        const quint32 length = quint32(bytes.size());
        // Each field with its length: no two contents run together alike.
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  std::size_t(bytes.size()));
    };
    feed(previous);
    for (const QString& field : content)
        feed(field);
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash_final(&state, out, sizeof out);
    // crypto_generichash_BYTES bytes as lower-case hex, twice as many characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

QString deskName() {
    // Looked up once per process.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

} // namespace

QStringList AuditLog::tableStatements(Connection::Engine engine) {
    const bool server = engine == Connection::Engine::Server;
    QStringList columns;
    if (server)
        columns.append(u"_zorv_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY"_s);
    const QString text = server ? u"text"_s : u"TEXT"_s;
    // On the server the numbers come from a sequence: desks append without reading the tail.
    columns.append(Sequence + (server ? u" bigint NOT NULL DEFAULT nextval('AuditLog_seq')"_s : u" INTEGER NOT NULL"_s));
    // Sequence is skipped here because it was added above with its own type and default.
    for (const QString& column : hashedColumns().mid(1))
        columns.append(column + u' ' + text);
    columns.append(Hash + u' ' + text);
    QStringList out;
    if (server)
        out.append(u"CREATE SEQUENCE IF NOT EXISTS AuditLog_seq"_s);
    out.append(u"CREATE TABLE IF NOT EXISTS %1 (%2)"_s.arg(Table, columns.join(u", "_s)));
    // Unique numbers are what verify() relies on to spot a duplicated row.
    out.append(u"CREATE UNIQUE INDEX IF NOT EXISTS ix_AuditLog_seq ON %1 (%2)"_s.arg(Table, Sequence));
    const QStringList indexed = {Time, User, Student, Room};
    // Each index pairs a filter column with Sequence, named ix_AuditLog_1 to ix_AuditLog_4,
    // matching select()'s filters and its order.
    for (qsizetype i = 0; i < indexed.size(); ++i)
        out.append(u"CREATE INDEX IF NOT EXISTS ix_AuditLog_%1 ON %2 (%3, %4)"_s.arg(QString::number(i + 1), Table,
                                                                                      indexed.at(i), Sequence));
    if (server) {
        // Made again when a later step runs once more (init on a register that has them).
        out.append(u"DROP TRIGGER IF EXISTS AuditLog_append_only ON %1"_s.arg(Table));
        out.append(u"DROP TRIGGER IF EXISTS AuditLog_no_truncate ON %1"_s.arg(Table));
        out.append(u"CREATE OR REPLACE FUNCTION zorv_audit_append_only() RETURNS trigger LANGUAGE plpgsql AS $$ "
                   "BEGIN RAISE EXCEPTION 'the audit trail is append-only: % refused', TG_OP; END $$"_s);
        out.append(u"CREATE TRIGGER AuditLog_append_only BEFORE UPDATE OR DELETE ON %1 "
                   "FOR EACH ROW EXECUTE FUNCTION zorv_audit_append_only()"_s.arg(Table));
        out.append(u"CREATE TRIGGER AuditLog_no_truncate BEFORE TRUNCATE ON %1 "
                   "FOR EACH STATEMENT EXECUTE FUNCTION zorv_audit_append_only()"_s.arg(Table));
    }
    return out;
}

QByteArray AuditLog::deriveKey(const QString& registerKey) {
    // A keyed hash of a fixed label under the register's key: the chain's key reveals
    // nothing of the register's.
    const QByteArray secret = registerKey.toUtf8();
    // The register key is clipped to the longest key the hash accepts, so bytes past that limit do
    // not change the result.
    QByteArray out(crypto_generichash_KEYBYTES, '\0');
    const QByteArray label = "zorv audit trail chain key";
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), std::size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(label.constData()), std::size_t(label.size()),
                       reinterpret_cast<const unsigned char*>(secret.constData()),
                       std::min<std::size_t>(std::size_t(secret.size()), crypto_generichash_KEYBYTES_MAX));
    return out;
}

AuditLog::Recording::Recording(Connection& db, const QString& source, const QString& action) : m_log(db.auditLog()) {
    const auto& user = Session::user();
    // The name is taken now: a login during the action does not change who the rows name.
    m_log.m_context = Context{source, action, user ? user->name : Nobody, deskName(), std::nullopt};
}

AuditLog::Recording::~Recording() {
    // Clears the cached tail too, so the next Recording reads the chain afresh from the table.
    m_log.m_context.reset();
}

void AuditLog::record(Connection& db, const QString& table, const Row& before, const Row& after) {
    // Writes to the trail itself are never recorded, which keeps record() from recording its own
    // insert.
    if (!m_context || table == Table || before == after)
        return;
    const bool server = db.engine() == Connection::Engine::Server;
    Context& context = *m_context;
    // On the server the sequence numbers rows, so no tail is read.
    if (!server && !context.tail) {
        // Read once per run of the action, inside its transaction: the chain goes on from
        // what is stored, never from what a rolled-back run left in memory.
        Recordset last(db, Query::select(u"select %1, %2 from %3"_s.arg(Sequence, Hash, Table))
                               .whereExpr(u"%1 = (select max(%1) from %2)"_s.arg(Sequence, Table)));
        // An empty trail starts from number 0 and an empty previous hash, so its first row is 1,
        // as verify() expects.
        context.tail = last.isEmpty() ? std::pair<qint64, QString>{0, QString()}
                                      : std::pair<qint64, QString>{last.value(0).toInteger(), last.value(1).toText()};
    }
    const Row& row = either(before, after);
    // The first entry is a placeholder for the sequence number, filled below or dropped on the
    // server.
    QList<QString> content = {QString(), Accounts::currentTime().toUTC().toString(Qt::ISODateWithMs),
                              context.user, context.desk, context.source, context.action, table,
                              keyText(table, row), row.text(u"学号"_s), roomText(row), json(before), json(after)};
    QStringList names = hashedColumns();
    QList<Value> values;
    if (server) {
        names.removeFirst();
        content.removeFirst();
    } else {
        const qint64 next = context.tail->first + 1;
        content[0] = QString::number(next);
        // The hash covers the number as text together with every other field, and it becomes the
        // previous hash of the next row in this action.
        const QString hash = chainHash(m_key, context.tail->second, content);
        context.tail = {next, hash};
        names.append(Hash);
        content.append(hash);
    }
    for (const QString& field : content)
        values.append(field);
    // The number is stored as an integer, while the hash covered its decimal text; verify() reads
    // it back with toText().
    if (!server)
        values[0] = context.tail->first;
    QStringList marks;
    // One placeholder per column named.
    marks.fill(u"?"_s, names.size());
    // One statement text for every row: the engine keeps it prepared.
    db.execute({u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Table, names.join(u", "_s), marks.join(u", "_s)), values});
}

const QStringList& AuditLog::shownColumns() {
    return hashedColumns();
}

QString AuditLog::localTime(const QString& stored) {
    // An unreadable stored text gives an invalid time and so an empty result.
    return QDateTime::fromString(stored, Qt::ISODateWithMs).toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

Query AuditLog::select(const Filter& filter) {
    Query query = Query::select(u"select %1 from %2"_s.arg(hashedColumns().join(u", "_s), Table));
    // Stored in UTC: a local day is the span between two local midnights.
    const auto utcStart = [](const QDate& day) {
        // A local date's midnight converted to UTC, so the span follows the local day even across
        // a clock change.
        return QDateTime(day, QTime(0, 0)).toUTC().toString(Qt::ISODateWithMs);
    };
    if (filter.from.isValid())
        query.whereExpr(Time + u">=?"_s, {utcStart(filter.from)});
    if (filter.to.isValid())
        query.whereExpr(Time + u"<?"_s, {utcStart(filter.to.addDays(1))});
    query.whereFilled(User, filter.user)
        .whereFilled(Desk, filter.desk)
        .whereFilled(Student, filter.student)
        .whereFilled(Room, filter.room)
        .whereFilled(Action, filter.action);
    // Newest first by number, not by time, since clocks of different desks may disagree.
    return query.orderBy(Sequence + u" desc"_s);
}

void AuditLog::recordCommand(Connection& db, const QString& command, const Row& after) {
    // A register whose layout has no AuditLog table reports no columns, and nothing is written.
    if (db.tableColumns(Table).isEmpty()) // a register of an older layout has no trail yet
        return;
    const Recording recording(db, CommandSource, command);
    // The table name given is Nobody, and the empty before makes the row read as an addition.
    db.auditLog().record(db, Nobody, {}, after);
}

QStringList AuditLog::verify(Connection& db, const QByteArray& key) {
    // The server's trail carries no chain, so there is nothing to check.
    if (db.engine() == Connection::Engine::Server || db.tableColumns(Table).isEmpty())
        return {};
    QStringList columns = hashedColumns();
    columns.append(Hash);
    Recordset rs(db, Query::select(u"select %1 from %2 order by %3"_s.arg(columns.join(u", "_s), Table, Sequence)));
    // Numbers must run 1, 2, 3 without gaps, as record() assigns them on the file.
    qint64 expected = 1;
    QString previous;
    for (; !rs.eof(); rs.moveNext(), ++expected) {
        QList<QString> content;
        for (int i = 0; i < hashedColumns().size(); ++i)
            content.append(rs.value(i).toText());
        const Value number = rs.value(0);
        const QString stored = rs.value(int(hashedColumns().size())).toText();
        // A number that is no whole number, or comes again, was put between the rows.
        if (!number.isInteger() || number.toInteger() < expected)
            return {u"audit trail: row %1 was inserted out of place"_s.arg(number.toText())};
        // A jump, e.g. 1, 2, 4, reports 3 as removed; only the first breach is returned.
        if (number.toInteger() > expected)
            return {u"audit trail: row %1 was removed (the next row is %2)"_s.arg(expected).arg(number.toInteger())};
        // The recomputed hash over the stored fields and the previous stored hash must equal this
        // row's hash.
        if (chainHash(key, previous, content) != stored)
            return {u"audit trail: row %1 was changed or inserted out of place"_s.arg(number.toText())};
        previous = stored;
    }
    return {};
}

} // namespace zorv

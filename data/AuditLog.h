#pragma once

#include "data/Connection.h"
#include "data/Row.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorv {

// The trail of who changed what: one row per row written, appended in the transaction of
// the write. On the file each row carries a keyed hash of its content chained to the
// previous row's, so that a row changed, removed or inserted out of place shows; on the
// server a trigger refuses every change and removal of the trail's rows.
class AuditLog {
public:
    static inline const QString Table = QStringLiteral("AuditLog");
    static inline const QString Sequence = QStringLiteral("序号");
    static inline const QString Time = QStringLiteral("时间"); // UTC, ISO 8601 with milliseconds
    static inline const QString User = QStringLiteral("用户");
    static inline const QString Desk = QStringLiteral("机器");
    static inline const QString Source = QStringLiteral("来源"); // the form or the command
    static inline const QString Action = QStringLiteral("操作");
    static inline const QString TableName = QStringLiteral("表名");
    static inline const QString RowKey = QStringLiteral("行键");
    static inline const QString Student = QStringLiteral("学号");
    static inline const QString Room = QStringLiteral("房间"); // building-room
    static inline const QString Before = QStringLiteral("修改前"); // JSON object, empty when added
    static inline const QString After = QStringLiteral("修改后");  // JSON object, empty when removed
    static inline const QString Hash = QStringLiteral("校验");
    // What the trail shows for the account while the register holds none.
    static inline const QString Nobody = QStringLiteral("—");
    // The source of the rows the companion tool writes.
    static inline const QString CommandSource = QStringLiteral("zorv-db");

    // The table, its indexes and (on the server) the trigger that keeps it append-only.
    static QStringList tableStatements(Connection::Engine engine);
    // The chain's key as derived from the register's key (a settings entry may record one).
    static QByteArray deriveKey(const QString& registerKey);

    AuditLog() = default;
    void setKey(const QByteArray& key) { m_key = key; }
    const QByteArray& key() const { return m_key; }

    // While one lives, every write through a recordset or deleteRows() on the connection is
    // recorded under the source and action. Made inside the action's transaction: a rollback
    // takes its rows with it, and a retried action starts again from the stored chain.
    class Recording {
    public:
        Recording(Connection& db, const QString& source, const QString& action);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        AuditLog& m_log;
    };
    bool recording() const { return m_context.has_value(); }

    // Appends one row: a row added (no before), changed, or removed (no after). A change
    // that leaves every value as it was is not recorded. Does nothing while not recording.
    void record(Connection& db, const QString& table, const Row& before, const Row& after);

    // A command's own row, for what it did as a whole (a restore, a rekey, a copy), in
    // the caller's transaction.
    static void recordCommand(Connection& db, const QString& command, const Row& after);

    // What the viewer and `zorv-db audit` filter by; an empty part matches any.
    struct Filter {
        QDate from; // local dates, both included
        QDate to;
        QString user;
        QString desk;
        QString student;
        QString room; // building-room
        QString action;
    };
    // The trail's rows that pass, newest first: every column but the hash.
    static Query select(const Filter& filter);
    // The columns select() gives, in order.
    static const QStringList& shownColumns();
    // A stored time as the local time shown to people (yyyy-MM-dd HH:mm:ss).
    static QString localTime(const QString& stored);

    // The chain's breaches, walking the trail in order: the first row changed, removed or
    // inserted out of place, named by its number. Empty when sound (and on the server).
    static QStringList verify(Connection& db, const QByteArray& key);

private:
    struct Context {
        QString source;
        QString action;
        QString user;
        QString desk;
        std::optional<std::pair<qint64, QString>> tail; // the last row's number and hash, once read
    };
    std::optional<Context> m_context;
    QByteArray m_key;
};

} // namespace zorv

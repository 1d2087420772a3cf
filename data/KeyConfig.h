#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zorv {

// The [database] entries of a settings file that hold the register's key:
//   key=x'<64 hex digits>'   the key of the register (a raw 256-bit key)
//   pending_key=...          a key being moved to by `zorv-db rekey`, kept until the
//                            move is complete, so that one of the two always opens
//   retired_key_<n>=...      a key the register had before a rekey, kept for the
//   retired_at_<n>=<date>    backups taken with it; numbered from 1, oldest first
// Other lines of the file are kept as they are. The file is written owner-only.
class KeyConfig {
public:
    // Reads the file; a missing file reads as empty.
    explicit KeyConfig(QString path);

    const QString& path() const { return m_path; }
    QString key() const { return value(QStringLiteral("key")); }
    QString pendingKey() const { return value(QStringLiteral("pending_key")); }
    // audit_key=<64 hex digits>: the audit trail's chain key, recorded by the first rekey
    // (before it, the key is derived from the register's key).
    QString auditKey() const { return value(QStringLiteral("audit_key")); }
    void setAuditKey(const QString& key) { setValue(QStringLiteral("audit_key"), key); }
    // Any other entry of the [database] section (engine, conninfo, service).
    QString entry(const QString& name) const { return value(name); }
    void setKey(const QString& key) { setValue(QStringLiteral("key"), key); }
    // An empty text removes the entry.
    void setPendingKey(const QString& key) { setValue(QStringLiteral("pending_key"), key); }
    struct RetiredKey {
        int number = 0;
        QString key;
        QString retiredAt; // as written, "yyyy-MM-dd HH:mm"
    };
    // The retired keys, the most recently retired first.
    QList<RetiredKey> retiredKeys() const;
    // Keeps `key` as the next retired key; nothing when it is empty or already kept.
    void retireKey(const QString& key, const QDateTime& when = QDateTime::currentDateTime());

    // Every key recorded, in the order they are tried: the key, the pending key, then
    // the retired ones, the most recent first. Role names a key without showing it.
    struct RecordedKey {
        QString role;
        QString key;
    };
    QList<RecordedKey> recordedKeys() const;

    // Writes the file atomically; empty on success, else why it failed.
    QString save() const;

    // A fresh random 256-bit raw key: x'<64 hex digits>'.
    static QString generateKey();
    static bool isRawKey(const QString& key);
    // True for the value every install once shipped with (it opens only files made with it).
    static bool isShippedKey(const QString& key);
    // A key of the install's own: set, and not the shipped one.
    static bool isOwnKey(const QString& key) { return !key.isEmpty() && !isShippedKey(key); }

private:
    // The [database] section's entries, name and value, in the file's order.
    QList<std::pair<QString, QString>> entries() const;
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    // The index of the [database] header, appending one when there is none.
    qsizetype section();

    QString m_path;
    QStringList m_lines;
};

} // namespace zorv

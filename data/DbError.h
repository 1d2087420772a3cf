#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace zorv {

// A failed database call, carrying the engine's own message text and what kind of
// failure it was, so that the user can be told to wait or to free space.
class DbError : public std::exception {
public:
    enum class Kind {
        Other,
        Busy,     // another program holds the file longer than the wait allows
        ReadOnly, // the file or its folder cannot be written
        Full,     // the disk is full
        Corrupt,  // the file is damaged
        Refused,  // opening refused the file before touching it (see OpenCheck)
        Conflict, // the server dropped the transaction for a concurrent one: run it again
        Lost,     // the connection to the server broke; the next action connects again
        Absent,   // the server holds no register yet (zorv-db init makes it)
    };

    explicit DbError(QString message, Kind kind = Kind::Other)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_kind(kind) {}
    const QString& message() const noexcept { return m_message; }
    Kind kind() const noexcept { return m_kind; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    Kind m_kind;
};

} // namespace zorv

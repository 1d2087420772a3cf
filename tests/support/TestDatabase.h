#pragma once

#include "data/Connection.h"

#include <QTemporaryDir>

#include <memory>

// A fresh database with the full schema, made by the same code as `zorv-db init`;
// removed with the object. By default an encrypted file in a temporary directory;
// with ZORV_TEST_ENGINE=postgresql a fresh schema on the server that
// ZORV_TEST_PGCONNINFO names (e.g. "host=/tmp/pg dbname=zorvtest").
class TestDatabase {
public:
    // A raw key, as `zorv-db init` makes them: no key derivation slows the tests down.
    static QString key() {
        return QStringLiteral("x'7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A'");
    }
    // True when the tests run against the server.
    static bool onServer();

    TestDatabase();
    ~TestDatabase();
    zorv::Connection& connection() { return *m_db; }
    // The file (empty on the server).
    QString path() const { return m_path; }
    // The server's connection string, as the settings name it (empty on the file).
    QString conninfo() const { return m_conninfo; }
    // Another connection to the same database, as a second desk has.
    std::unique_ptr<zorv::Connection> connectAgain() const;
    // Runs a statement and returns the first column of every row as text (for assertions).
    QStringList column(const QString& sql);
    // Number of rows of a table.
    qint64 count(const QString& table);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_conninfo; // on the server: the connection string that selects the schema
    QString m_schema;
    std::unique_ptr<zorv::Connection> m_db;
};

#pragma once

#include "data/SqliteConnection.h"

#include <QTemporaryDir>

#include <memory>

// A fresh encrypted database with the full schema in a temporary directory, made by
// the same code as `zorv-db init`; removed with the object.
class TestDatabase {
public:
    // A raw key, as `zorv-db init` makes them: no key derivation slows the tests down.
    static QString key() {
        return QStringLiteral("x'7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A7E57DA7A'");
    }

    TestDatabase();
    zorv::SqliteConnection& connection() { return *m_db; }
    QString path() const { return m_path; }
    // Runs a statement and returns the first column of every row as text (for assertions).
    QStringList column(const QString& sql);
    // Number of rows of a table.
    qint64 count(const QString& table);

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<zorv::SqliteConnection> m_db;
};

#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QStringList>

namespace rostertest {

// A digest of a table's cells, line by line: two tables with the same cells give the same
// digest, whatever their size. Each cell's text is hashed once per copy in memory, so a
// roster of thousands of cells sharing one long text is compared quickly.
inline QByteArray digest(const QList<QStringList>& table) {
    QHash<const QChar*, QByteArray> cellHashes;
    const auto cellHash = [&](const QString& cell) {
        QByteArray& known = cellHashes[cell.constData()];
        if (known.isEmpty() || cell.isEmpty())
            known = QCryptographicHash::hash(cell.toUtf8(), QCryptographicHash::Sha256);
        return known;
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QStringList& line : table) {
        for (const QString& cell : line)
            hash.addData(cellHash(cell));
        hash.addData("\x1e");
    }
    return hash.result().toHex();
}

} // namespace rostertest

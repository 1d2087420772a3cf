/*
 * Keeps a small key=value text file beside the register, read and written whole, and decides from
 * it whether the full check must run at start.
 */
#include "data/RegisterState.h"

#include "data/PrivateFile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace zorv {

namespace {
constexpr qint64 CheckInterval = 24 * 60 * 60; // seconds
}

QString RegisterState::pathFor(const QString& registerPath) {
    return registerPath + u".state"_s;
}

RegisterState RegisterState::read(const QString& registerPath) {
    RegisterState state;
    QFile file(pathFor(registerPath));
    if (!file.open(QIODevice::ReadOnly))
        return state;
    // Lines without '=' are skipped, the header comment among them. Unknown names are ignored, and
    // a later duplicate wins.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (name == "checked")
            state.lastFullCheck = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        else if (name == "clean")
            state.endedCleanly = value == "1";
    }
    return state;
}

QString RegisterState::write(const QString& registerPath) const {
    QByteArray text = "# written by the program; delete it to have the register checked at the next start\n";
    if (lastFullCheck.isValid())
        text += "checked=" + lastFullCheck.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    // clean is written on every write. On reading, any value other than 1 counts as not clean.
    text += QByteArray("clean=") + (endedCleanly ? "1" : "0") + '\n';
    return PrivateFile::writeAtomically(pathFor(registerPath), text);
}

bool RegisterState::needsFullCheck(const QDateTime& now) const {
    // An unparsable checked date reads as invalid and forces a check. Example: a check 25 hours
    // before now gives 90000 seconds, over the 86400 limit, so a check runs.
    if (!endedCleanly || !lastFullCheck.isValid())
        return true;
    const qint64 age = lastFullCheck.secsTo(now);
    // A check "in the future" means the clock was set back: not to be trusted.
    return age < 0 || age > CheckInterval;
}

} // namespace zorv

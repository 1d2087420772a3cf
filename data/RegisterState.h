#pragma once

#include <QDateTime>
#include <QString>

namespace zorv {

// What the program remembers beside the register file (`<register>.state`, owner-only):
// when the file last passed the full check, and whether the last run ended cleanly. The
// full check reads every page, which grows with the file, so a start runs it (in the
// background) only when this says the file may need it.
struct RegisterState {
    QDateTime lastFullCheck; // invalid: never, or the last check found damage
    bool endedCleanly = false;

    static QString pathFor(const QString& registerPath);
    // Missing or unreadable reads as "never checked, not ended cleanly".
    static RegisterState read(const QString& registerPath);
    // Written atomically; an empty text on success, else why it failed.
    QString write(const QString& registerPath) const;

    // After an unclean end, or when the last full check is older than a day.
    bool needsFullCheck(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};

} // namespace zorv

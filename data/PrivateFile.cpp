/*
 * POSIX helpers for files only their owner may read. writeAtomically() makes a uniquely named
 * temporary file with mode 0600 and writes every byte, retrying interrupted writes. It then
 * flushes the file, renames it over the target and flushes the folder. Each failure removes the
 * temporary file and returns the system's error text. openToOthers() and exposedFiles() report
 * files whose group or other permission bits are set.
 */
#include "data/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv::PrivateFile {

namespace {
// Reads errno, so callers take the text before close or unlink can change it.
QString osError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

QString writeAtomically(const QString& path, const QByteArray& bytes) {
    // A random 32-bit value as 8 zero-padded hex digits, e.g. "zorv.conf.tmp-00a1b2c3", in the
    // target's own folder so the rename stays on one filesystem.
    const QString temp =
        QStringLiteral("%1.tmp-%2").arg(path).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray tempName = QFile::encodeName(temp);
    // O_EXCL fails when the name already exists, instead of writing through an existing file or
    // link.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return osError();
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A partial write only advances done; the loop sends the rest.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes is treated as a failure so the loop cannot spin forever.
        if (n <= 0) {
            const QString why = osError();
            ::close(fd);
            ::unlink(tempName.constData());
            return why;
        }
        done += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const QString why = osError();
        ::unlink(tempName.constData());
        return why;
    }
    if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = osError();
        ::unlink(tempName.constData());
        return why;
    }
    // The folder flush's result is ignored; the content is already on disk and renamed.
    syncFolder(QFileInfo(path).absolutePath());
    return {};
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool openToOthers(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Any group or other bit counts, execute included.
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

QStringList exposedFiles(const QString& databasePath) {
    QStringList out;
    // The empty suffix tests the register itself; a file that is missing fails stat and is not
    // listed.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString file = databasePath + suffix;
        if (openToOthers(file))
            out.append(file);
    }
    return out;
}

} // namespace zorv::PrivateFile

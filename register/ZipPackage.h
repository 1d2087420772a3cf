#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace zorv::residence {

// A zip archive held in memory (an .xlsx package), its parts inflated within
// RosterLimits: the sizes the archive declares are checked before a part is opened, and
// the bytes inflated are counted as they come, since a declared size may lie.
class ZipPackage {
public:
    // Throws RosterError when the bytes are no zip archive; `file` names it in the message.
    ZipPackage(QByteArray bytes, const QString& file);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // The inflated size a part declares; -1 when there is no such part.
    qint64 declaredSize(const QString& part);
    // Opens a part to read, closing the one open before; false when there is no such
    // part. `what` names the part in messages ("工作表").
    bool open(const QString& part, const QString& what);
    // The next inflated bytes of the open part; empty at its end.
    QByteArray read();
    // Bytes inflated so far, from every part.
    qint64 inflated() const { return m_total; }

private:
    struct Source;
    struct Closer {
        void operator()(void* zip) const;
    };
    void closePart();
    [[noreturn]] void refuse(const QString& text) const;

    std::unique_ptr<Source> m_source; // minizip holds its address
    std::unique_ptr<void, Closer> m_zip;
    bool m_partOpen = false;
    QString m_what;
    qint64 m_stored = 0; // the open part's compressed size
    qint64 m_read = 0;   // inflated of it so far
    qint64 m_total = 0;
};

} // namespace zorv::residence

/*
 * Reads the parts of a zip archive held in memory through minizip, keeping every part within
 * RosterLimits. The constructor gives minizip a table of memory file functions whose stream is the
 * package's own Source, then checks the number of entries. declaredSize and open find a part by
 * name. open checks the part's declared sizes and compression ratio, then read inflates it chunk
 * by chunk and counts the real bytes against the same limits. One part is open at a time, and
 * m_total adds up the bytes inflated from every part.
 */
#include "register/ZipPackage.h"

#include "register/Roster.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace zorv::residence {

namespace {

using Limits = RosterLimits;

// minizip's file functions over the bytes in memory: the archive is read, never written.
struct MemoryFile {
    // The whole archive, with pos as the cursor that read, tell and seek share; seekMemory keeps
    // it between 0 and bytes.size().
    QByteArray bytes;
    qint64 pos = 0;
};

voidpf openMemory(voidpf opaque, const void*, int mode) {
    // The path is ignored, and any write mode is refused, so minizip can only read.
    return (mode & ZLIB_FILEFUNC_MODE_WRITE) ? nullptr : opaque;
}

uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    // Copies what is left, up to size. With 100 bytes, pos 90 and a request of 64, n is 10. At pos
    // 100, n is 0, which minizip takes as the end.
    const qint64 n = std::clamp<qint64>(file->bytes.size() - file->pos, 0, qint64(size));
    if (n > 0)
        std::memcpy(buffer, file->bytes.constData() + file->pos, size_t(n));
    file->pos += n;
    return uLong(n);
}

uLong writeMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T tellMemory(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<const MemoryFile*>(stream)->pos);
}

long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    const qint64 size = file->bytes.size();
    // An offset beyond the archive fails from any origin. The range check below also catches a
    // relative seek past the end, such as pos 90 plus 20 in 100 bytes.
    if (offset > ZPOS64_T(size))
        return -1;
    qint64 to = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        to = qint64(offset);
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        to = file->pos + qint64(offset);
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        to = size + qint64(offset);
        break;
    default:
        return -1;
    }
    // Seeking exactly to the end (to == size) is allowed.
    if (to < 0 || to > size)
        return -1;
    file->pos = to;
    return 0;
}

int closeMemory(voidpf, voidpf) {
    return 0;
}

int errorMemory(voidpf, voidpf) {
    return 0;
}

QString megabytes(qint64 bytes) {
    // Whole MiB, rounded down, for the messages.
    return QString::number(bytes / Limits::MiB);
}

} // namespace

void ZipPackage::Closer::operator()(void* zip) const {
    unzClose(zip);
}

// Derived from MemoryFile so that its address can be handed to minizip as the stream. m_source is
// declared before m_zip, so unzClose runs while the bytes still exist.
struct ZipPackage::Source : MemoryFile {};

ZipPackage::ZipPackage(QByteArray bytes, const QString& file) : m_source(std::make_unique<Source>()) {
    m_source->bytes = std::move(bytes);
    // minizip keeps the opaque pointer as its stream (openMemory returns it).
    zlib_filefunc64_def functions{openMemory, readMemory,  writeMemory, tellMemory,
                                  seekMemory, closeMemory, errorMemory, static_cast<MemoryFile*>(m_source.get())};
    // The name is never read, since openMemory ignores its path.
    m_zip.reset(unzOpen2_64("", &functions));
    if (!m_zip)
        throw RosterError{u"无法打开文件：%1"_s.arg(file)};
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(m_zip.get(), &info) != UNZ_OK)
        throw RosterError{u"无法打开文件：%1"_s.arg(file)};
    if (info.number_entry > ZPOS64_T(Limits::Entries))
        throw RosterError{u"名册文件中的条目超过了 %1 个的上限，无法读取"_s.arg(Limits::Entries)};
}

ZipPackage::~ZipPackage() {
    // A part left open in the middle of a read is closed before m_zip's Closer runs unzClose.
    closePart();
}

void ZipPackage::refuse(const QString& text) const {
    throw RosterError{text};
}

void ZipPackage::closePart() {
    if (m_partOpen)
        unzCloseCurrentFile(m_zip.get());
    m_partOpen = false;
}

qint64 ZipPackage::declaredSize(const QString& part) {
    closePart();
    unz_file_info64 info{};
    if (unzLocateFile(m_zip.get(), part.toUtf8().constData(), 0) != UNZ_OK ||
        unzGetCurrentFileInfo64(m_zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    // Any declared size above TotalBytes comes back as TotalBytes + 1. That still fails the total
    // check, and an unsigned size too large for qint64 never turns negative.
    return info.uncompressed_size > ZPOS64_T(Limits::TotalBytes) ? Limits::TotalBytes + 1
                                                                 : qint64(info.uncompressed_size);
}

bool ZipPackage::open(const QString& part, const QString& what) {
    closePart();
    unz_file_info64 info{};
    if (unzLocateFile(m_zip.get(), part.toUtf8().constData(), 0) != UNZ_OK ||
        unzGetCurrentFileInfo64(m_zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    m_what = what;
    // The declared sizes are checked before anything is inflated.
    if (info.uncompressed_size > ZPOS64_T(Limits::PartBytes))
        refuse(u"名册文件中的%1超过了 %2 MB 的上限，无法读取"_s.arg(what, megabytes(Limits::PartBytes)));
    const qint64 size = qint64(info.uncompressed_size);
    m_stored = qint64(std::min<ZPOS64_T>(info.compressed_size, ZPOS64_T(Limits::FileBytes)));
    // m_total holds what earlier parts really inflated, and this part's declared size is added to
    // it.
    if (m_total + size > Limits::TotalBytes)
        refuse(u"名册文件的内容合计超过了 %1 MB 的上限，无法读取"_s.arg(megabytes(Limits::TotalBytes)));
    // Small parts skip the ratio test. Past RatioFrom, a part stored in 10 bytes is refused once
    // it exceeds Ratio × 10 inflated bytes.
    if (size > Limits::RatioFrom && size > Limits::Ratio * m_stored)
        refuse(u"名册文件中的%1压缩比超过了 %2:1 的上限，无法读取"_s.arg(what).arg(Limits::Ratio));
    if (unzOpenCurrentFile(m_zip.get()) != UNZ_OK)
        refuse(u"无法读取文件中的%1"_s.arg(what));
    // Set only after minizip has opened the part, so closePart never closes a part that failed to
    // open.
    m_partOpen = true;
    m_read = 0;
    return true;
}

QByteArray ZipPackage::read() {
    if (!m_partOpen)
        return {};
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    const int n = unzReadCurrentFile(m_zip.get(), chunk.data(), unsigned(chunk.size()));
    // After an inflate error the part stays marked open, so the next closePart or the destructor
    // closes it.
    if (n < 0)
        refuse(u"无法读取文件中的%1"_s.arg(m_what));
    if (n == 0) {
        // The end: the checksum is checked now.
        const bool whole = unzCloseCurrentFile(m_zip.get()) == UNZ_OK;
        // Cleared before the check can throw, so the part is not closed a second time.
        m_partOpen = false;
        if (!whole)
            refuse(u"无法读取文件中的%1"_s.arg(m_what));
        return {};
    }
    chunk.truncate(n);
    // These counts come from the bytes actually inflated, so a part that inflates past its
    // declared size is still stopped within one 64 KiB chunk of a limit.
    m_read += n;
    m_total += n;
    if (m_read > Limits::PartBytes)
        refuse(u"名册文件中的%1超过了 %2 MB 的上限，无法读取"_s.arg(m_what, megabytes(Limits::PartBytes)));
    if (m_total > Limits::TotalBytes)
        refuse(u"名册文件的内容合计超过了 %1 MB 的上限，无法读取"_s.arg(megabytes(Limits::TotalBytes)));
    if (m_read > Limits::RatioFrom && m_read > Limits::Ratio * m_stored)
        refuse(u"名册文件中的%1压缩比超过了 %2:1 的上限，无法读取"_s.arg(m_what).arg(Limits::Ratio));
    return chunk;
}

} // namespace zorv::residence

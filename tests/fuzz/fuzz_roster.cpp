// libFuzzer target for the roster readers: every input is read as CSV text (whatever its
// encoding), and as an .xlsx package when it starts as a zip archive does. A refusal is
// an answer; a crash, a sanitizer report, a hang or a roster beyond its limits is not.

#include "register/Roster.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace zorv::residence;

void check(bool ok) {
    if (!ok)
        std::abort();
}

void checkRoster(const Roster& roster) {
    check(roster.rows.size() == roster.line.size());
    check(roster.rows.size() <= RosterLimits::Rows);
    check(roster.header.isEmpty() ? roster.rows.isEmpty() : !roster.header.back().isEmpty());
    for (const QStringList& row : roster.rows) {
        check(!row.isEmpty() && row.size() <= RosterLimits::Columns && !row.back().isEmpty());
        for (const QString& cell : row)
            check(cell.size() <= RosterLimits::CellChars && cell == cell.trimmed());
    }
}

// Progress goes forward and stays within its whole.
struct Heard {
    qint64 done = -1;
    qint64 total = -1;
    bool operator()(qint64 d, qint64 t) {
        check(d >= 0 && d <= t && (t != total || d >= done));
        done = d;
        total = t;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        checkRoster(parseCsv(decodeText(bytes), Heard()));
    } catch (const RosterError& error) {
        check(!error.text.isEmpty());
    }
    if (bytes.startsWith("PK")) {
        try {
            checkRoster(readXlsx(bytes, Heard()));
        } catch (const RosterError& error) {
            check(!error.text.isEmpty());
        }
    }
    return 0;
}

#pragma once

#include <QtGlobal>

namespace zorv::residence {

// How much a roster file may hold. A roster comes from outside (a spreadsheet someone
// mailed in), so every size the reader lets grow has a bound, checked before the memory
// is taken; a file beyond one is refused with a message naming it.
struct RosterLimits {
    static constexpr qint64 MiB = 1024 * 1024;

    // The file itself, a CSV file or an .xlsx package as stored.
    static constexpr qint64 FileBytes = 64 * MiB;
    // The parts of an .xlsx package (zip entries), inflated: each, and the parts read in all.
    static constexpr qint64 PartBytes = 64 * MiB;
    static constexpr qint64 TotalBytes = 256 * MiB;
    // Inflated to stored size, for parts above RatioFrom: ordinary sheets stay far below it.
    static constexpr qint64 Ratio = 100;
    static constexpr qint64 RatioFrom = 1 * MiB;
    // Entries in the package's directory.
    static constexpr qint64 Entries = 10000;
    // Texts in the shared string table.
    static constexpr qint64 SharedStrings = 1000000;
    // Elements open inside one another in a part: a sheet needs a handful, and each level
    // costs the XML reader memory.
    static constexpr int XmlDepth = 64;

    // The roster read: lines under the header, columns of a line, characters of a cell
    // (what a spreadsheet cell holds), and the cells in all (lines times columns kept).
    static constexpr qint64 Rows = 200000;
    static constexpr qint64 Columns = 256;
    static constexpr qint64 CellChars = 32767;
    static constexpr qint64 Cells = 3000000;

    // A sheet's own extent: the column XFD and the last row; a reference beyond is no cell.
    static constexpr int SheetColumns = 16384;
    static constexpr int SheetRows = 1048576;
};

} // namespace zorv::residence

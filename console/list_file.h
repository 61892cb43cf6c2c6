// The console side of the list file "hizlist.txt": one table row per line, the four values separated by
// tabs, read back as any white-space-separated sequence of integers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "console/table.h"

namespace console {

inline constexpr std::int32_t largestKeptValue = 240000;  // larger values are skipped when reading

// Reads signed 32-bit integers from `file` until its end or the first item that is not one (text, a lone
// sign, a number beyond the 32-bit range; 12.5 gives 12 and ends at the point). A value above
// largestKeptValue is skipped and not counted; the k-th kept value goes to row k div 4, column k mod 4,
// also for an incomplete last row. Reading stops once the table is full (tableRows complete rows).
// Echoes the first 25 rows on `out` as " row : v v v v " lines. Returns the number of complete rows.
std::int32_t readListValues(std::istream& file, Table& table, std::ostream& out);

// Reads the list file at `path` as readListValues does, then prints " okunan liste sayisi " and the row
// count. What cannot be opened, or is no regular file (a named pipe, a device: refused without waiting),
// reads as zero rows and leaves the table as it is. A read that fails part-way ends reading as the end of
// the file would, and is reported in one line on `err`.
std::int32_t readListFile(const std::filesystem::path& path, Table& table, std::ostream& out,
                          std::ostream& err);

// Writes rows 0 to cappedRowCount(rowCount)-1, each value truncated to a 32-bit integer, as
// "v0\tv1\tv2\tv3\n" lines.
void writeListRows(std::ostream& file, const Table& table, std::int32_t rowCount);

// Saves the rows as the file at `path` (files::saveFile: the old file is never lost or cut off, and keeps
// its links, owner, mode and attributes) and prints the save confirmation with the capped row count on
// `out`. When the file cannot be saved, prints no confirmation but one line on `err` naming the file and
// the reason, leaves the old file as it was, and returns false.
bool writeListFile(const std::filesystem::path& path, const Table& table, std::int32_t rowCount,
                   std::ostream& out, std::ostream& err);

}  // namespace console

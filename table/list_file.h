// The window's side of the list file "hizlist.txt": rows of `mekan` as "v0\tv1\tv2\tv3\n" lines, read
// back as any white-space-separated sequence of integers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_errors.h"
#include "table/value_table.h"

namespace table {

inline constexpr int listedRows = 300;  // rows 0 to 299 are listed while reading
// Values the table holds: reading stops when `mekan` is full.
inline constexpr std::int32_t tableValues = tableRows * columns;

// Told of every value of the listed rows as it is read: its position k in the file, counted over all
// values from 0 (row k div 4, column k mod 4), and the value.
using ListedValue = std::function<void(std::int32_t position, std::int32_t value)>;

struct ListFileRead {
  std::int32_t values = 0;  // integers accepted and stored
  // Complete rows: the row count the file gives.
  std::int32_t rows() const { return values / columns; }
};

// Reads a list file given piece by piece, as formatted extraction of signed 32-bit integers in the
// classic locale reads it: white space (blank, \t, \n, \v, \f, \r) is skipped, then an optional sign and
// decimal digits make one integer; the first character that cannot continue it starts the next item.
// Reading ends at the end of the bytes, at an item that does not begin with an integer (text, a lone sign,
// a decimal point: 12.5 gives 12 and ends), at a number outside the 32-bit range, or when `mekan` is full.
// The k-th integer goes to mekan[k / 4][k % 4], also when its row stays incomplete.
class ListFileReader {
 public:
  ListFileReader(ValueTable& mekan, ListedValue listed) : mekan_(mekan), listed_(std::move(listed)) {}

  // Reads the next bytes. Returns false once reading has ended: later bytes would change nothing.
  bool feed(std::string_view bytes);
  // The end of the file: a number that the last bytes ended in is complete.
  ListFileRead finish();

 private:
  enum class State { between, sign, digits, ended };

  ValueTable& mekan_;
  ListedValue listed_;
  State state_ = State::between;
  bool negative_ = false;
  std::uint64_t magnitude_ = 0;
  std::int32_t values_ = 0;
};

// Reads a whole list file held in memory into `mekan`; no file access. See ListFileReader.
ListFileRead readListFile(std::string_view bytes, ValueTable& mekan, const ListedValue& listed);

// Calls `write` with consecutive pieces of the list file of rows 0 to rowCount-1 (at most rowCap rows;
// none for 0 or less): decimal values, '-' for negatives, a tab between values and "\n" after each row.
void writeListRows(const ValueTable& mekan, int rowCount, const std::function<void(std::string_view)>& write);
// The same bytes as one string.
std::string formatListRows(const ValueTable& mekan, int rowCount);

// Writes rows 0 to rowCount-1 to the list file at `path` as files::FileSave saves a file: the old file is
// never lost or cut off, and keeps its links, owner, mode and attributes. Throws EInOutError with a Turkish
// message on any failure, and std::bad_alloc, with nothing changed, short of memory.
void saveListFile(const std::filesystem::path& path, const ValueTable& mekan, int rowCount);

// What loading the list file gave: the values stored, and the error when a read failed part-way. Reading
// then ended there, as at the end of a file: the values before it are stored and were listed.
struct ListFileLoad {
  ListFileRead read;
  std::optional<EInOutError> error;
};

// Reads the list file at `path` into `mekan`. Returns nullopt, with nothing changed, when `path` names no
// regular file that can be opened for reading (a named pipe or a device is refused without waiting).
std::optional<ListFileLoad> loadListFile(const std::filesystem::path& path, ValueTable& mekan,
                                         const ListedValue& listed);

}  // namespace table

#include "table/list_file.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "files/file_read.h"
#include "files/file_save.h"

namespace table {
namespace {

// The white space of the classic locale.
bool isBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr std::uint64_t largestMagnitude = std::uint64_t{1} << 31;  // of -2147483648
constexpr std::size_t writePiece = 1 << 20;                         // bytes handed to `write` at a time
constexpr std::size_t longestRow = columns * 12;                    // "-2147483648" and a separator each

constexpr std::ptrdiff_t longestPlainItem = 11;  // a sign and ten digits

// Reads, from the start of an item at `p`, the integers that are plain (an optional sign and at most ten
// digits, within the 32-bit range) and end well before `end`, storing the k-th into cells[k]; returns where
// it stopped: at the start of an item that the general reading must decide, or near `end`.
const char* readPlainIntegers(const char* p, const char* const end, std::int32_t* const cells,
                              std::int32_t& valuesRead, const ListedValue& listed) {
  std::int32_t values = valuesRead;  // a local: the stores into `cells` cannot change it
  const bool listing = static_cast<bool>(listed);
  while (values < tableValues) {
    while (p != end && isBlank(*p)) ++p;
    if (end - p <= longestPlainItem) break;
    const char* q = p;
    const bool negative = *q == '-';
    if (negative || *q == '+') ++q;
    const char* const digits = q;
    std::uint64_t magnitude = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*q) - unsigned{'0'}) <= 9 && q - digits < 10;
         ++q)
      magnitude = magnitude * 10 + digit;
    // No digit, an eleventh digit, or beyond the range: the general reading decides.
    if (q == digits || isDigit(*q) || magnitude > largestMagnitude - (negative ? 0 : 1)) break;
    const auto value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                          : static_cast<std::int64_t>(magnitude));
    cells[values] = value;
    if (listing && values < listedRows * columns) listed(values, value);
    ++values;
    p = q;
  }
  valuesRead = values;
  return p;
}

}  // namespace

bool ListFileReader::feed(std::string_view bytes) {
  // The state is kept in locals while reading: stores into `mekan` could otherwise alias the members.
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  State state = state_;
  bool negative = negative_;
  std::uint64_t magnitude = magnitude_;
  std::int32_t values = values_;
  while (state != State::ended) {
    if (state == State::between) {
      p = readPlainIntegers(p, end, &mekan_[0][0], values, listed_);
      if (values == tableValues) {
        state = State::ended;
        break;
      }
      while (p != end && isBlank(*p)) ++p;
      if (p == end) break;
      if (*p == '-' || *p == '+') {
        negative = *p == '-';
        state = State::sign;
        ++p;
      } else if (isDigit(*p)) {
        negative = false;
        state = State::digits;
      } else {
        state = State::ended;  // text, a decimal point, a byte that is no character of a number
        break;
      }
      magnitude = 0;
    }
    const char* const first = p;
    while (p != end && isDigit(*p)) {
      // Checked after every digit, so the magnitude stays far below 2^64 even with endless digits.
      magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
      ++p;
      if (magnitude > largestMagnitude) break;
    }
    if (p != first) state = State::digits;
    if (magnitude > largestMagnitude || (p != end && state == State::sign)) {
      state = State::ended;  // beyond the 32-bit range, or a sign without digits
      break;
    }
    if (p == end) break;  // the number may go on in the next bytes
    // *p ends the number and starts the next item.
    if (!negative && magnitude == largestMagnitude) {
      state = State::ended;  // 2147483648 is beyond the range
      break;
    }
    const auto value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                          : static_cast<std::int64_t>(magnitude));
    mekan_[values / columns][values % columns] = value;
    if (values < listedRows * columns && listed_) listed_(values, value);
    ++values;
    state = values == tableValues ? State::ended : State::between;
  }
  state_ = state;
  negative_ = negative;
  magnitude_ = magnitude;
  values_ = values;
  return state != State::ended;
}

ListFileRead ListFileReader::finish() {
  // A blank after the last byte completes a number that the bytes ended in.
  if (state_ != State::ended) feed(" ");
  state_ = State::ended;
  return ListFileRead{values_};
}

ListFileRead readListFile(std::string_view bytes, ValueTable& mekan, const ListedValue& listed) {
  ListFileReader reader(mekan, listed);
  reader.feed(bytes);
  return reader.finish();
}

void writeListRows(const ValueTable& mekan, int rowCount,
                   const std::function<void(std::string_view)>& write) {
  const int rows = std::min(rowCount, rowCap);
  const std::unique_ptr<char[]> buffer(new char[writePiece]);
  char* const begin = buffer.get();
  char* const full = begin + writePiece - longestRow;
  char* out = begin;
  for (int i = 0; i < rows; ++i) {
    for (int c = 0; c < columns; ++c) {
      out = std::to_chars(out, out + 11, mekan[i][c]).ptr;  // 11 characters hold every 32-bit value
      *out++ = c == columns - 1 ? '\n' : '\t';
    }
    if (out > full) {
      write(std::string_view(begin, static_cast<std::size_t>(out - begin)));
      out = begin;
    }
  }
  if (out != begin) write(std::string_view(begin, static_cast<std::size_t>(out - begin)));
}

std::string formatListRows(const ValueTable& mekan, int rowCount) {
  std::string bytes;
  writeListRows(mekan, rowCount, [&bytes](std::string_view piece) { bytes += piece; });
  return bytes;
}

void saveListFile(const std::filesystem::path& path, const ValueTable& mekan, int rowCount) {
  // The size is not counted first: the save learns it from the bytes, and the rows are formatted once.
  files::saveFile(path, path.string(),
                  [&](const files::ContentWriter& write) { writeListRows(mekan, rowCount, write); });
}

std::optional<ListFileLoad> loadListFile(const std::filesystem::path& path, ValueTable& mekan,
                                         const ListedValue& listed) {
  ListFileReader reader(mekan, listed);
  std::optional<EInOutError> error;
  try {
    if (!files::readFileInPieces(path, path.string(),
                                 [&reader](std::string_view piece) { return reader.feed(piece); }))
      return std::nullopt;
  } catch (const EInOutError& failure) {
    error = failure;
  }
  return ListFileLoad{reader.finish(), error};
}

}  // namespace table

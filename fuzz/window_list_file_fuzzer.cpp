// calvora's list-file reader over arbitrary bytes, checked against stream extraction of the same bytes:
// the values kept and where they land, the values listed with their positions, and the row count, read
// whole and fed one byte at a time; cells beyond the last value stay as they were. (A full table takes
// eight million values; its edge is a unit test of its own.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/list_file.h"

namespace {

constexpr std::size_t largestInput = 4096;
constexpr std::int32_t untouched = 0x5a5a5a5a;              // what every cell holds before a reading
constexpr std::size_t checkedCells = largestInput / 2 + 8;  // more than the values 4 KB can hold

using Listed = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Formatted extraction in the classic locale, one 32-bit integer after the other, until it fails.
std::vector<std::int32_t> extracted(std::string_view bytes) {
  std::istringstream in{std::string(bytes)};
  in.imbue(std::locale::classic());
  std::vector<std::int32_t> values;
  for (std::int32_t value; in >> value;) values.push_back(value);
  return values;
}

struct Reading {
  table::ListFileRead read;
  Listed listed;
};

table::ValueTable& valueTable() {
  struct Table {
    table::ValueTable mekan;
  };
  static const std::unique_ptr<Table> table = std::make_unique<Table>();
  return table->mekan;
}

std::int32_t& cell(std::size_t k) {
  return valueTable()[k / table::columns][k % table::columns];
}

void prepareTable() {
  for (std::size_t k = 0; k < checkedCells; ++k) cell(k) = untouched;
}

void checkTable(const std::vector<std::int32_t>& expected) {
  for (std::size_t k = 0; k < checkedCells; ++k) {
    const std::int32_t want = k < expected.size() ? expected[k] : untouched;
    if (cell(k) != want) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > largestInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::int32_t> expected = extracted(bytes);

  Listed expectedListed;
  for (std::size_t k = 0; k < expected.size() && k < table::listedRows * table::columns; ++k)
    expectedListed.emplace_back(static_cast<std::int32_t>(k), expected[k]);

  // The whole buffer at once.
  prepareTable();
  Reading whole;
  whole.read = table::readListFile(bytes, valueTable(), [&whole](std::int32_t position, std::int32_t value) {
    whole.listed.emplace_back(position, value);
  });
  if (whole.read.values != static_cast<std::int32_t>(expected.size())) std::abort();
  if (whole.read.rows() != static_cast<std::int32_t>(expected.size() / 4)) std::abort();
  if (whole.listed != expectedListed) std::abort();
  checkTable(expected);

  // One byte at a time: a number split between two pieces reads as one.
  prepareTable();
  Reading pieces;
  table::ListFileReader reader(valueTable(), [&pieces](std::int32_t position, std::int32_t value) {
    pieces.listed.emplace_back(position, value);
  });
  for (char c : bytes) {
    if (!reader.feed(std::string_view(&c, 1))) break;
  }
  pieces.read = reader.finish();
  if (pieces.read.values != whole.read.values || pieces.listed != whole.listed) std::abort();
  checkTable(expected);
  return 0;
}

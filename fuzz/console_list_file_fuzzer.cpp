// calvoracon's list-file reader over arbitrary bytes, checked against a plain reading of the same bytes:
// the values kept, where they land, the echo and the row count; cells beyond the last value stay as they
// were. (A full table takes half a megabyte of input; its edge is a unit test of its own.)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/list_file.h"
#include "console/table.h"
#include "fuzz/byte_stream.h"

namespace {

constexpr std::size_t largestInput = 4096;
constexpr std::size_t storedValues = std::size_t{console::tableRows} * console::tableColumns;
constexpr double untouched = 0.5;  // no value read is ever this

bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

// The reading rule, written out: blanks between items; an item is an optional sign and at least one digit,
// within the 32-bit range; anything else ends the reading. Values above the bound are skipped.
std::vector<std::int32_t> referenceValues(const std::uint8_t* bytes, std::size_t n) {
  std::vector<std::int32_t> kept;
  std::size_t i = 0;
  while (kept.size() < storedValues) {
    while (i < n && isBlank(bytes[i])) ++i;
    bool negative = false;
    if (i < n && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
    if (i == n || !isDigit(bytes[i])) break;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < n && isDigit(bytes[i]); ++i) {
      magnitude = magnitude * 10 + (bytes[i] - '0');
      if (magnitude > std::int64_t{1} << 31) {
        tooLarge = true;
        magnitude = std::int64_t{1} << 31;
      }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (tooLarge || value > INT32_MAX || value < INT32_MIN) break;
    if (value > console::largestKeptValue) continue;
    kept.push_back(static_cast<std::int32_t>(value));
  }
  return kept;
}

// The echo of the first 25 rows.
std::string referenceEcho(const std::vector<std::int32_t>& kept) {
  std::ostringstream echo;
  for (std::size_t k = 0; k < kept.size() && k < 100; ++k) {
    if (k % 4 == 0) echo << ' ' << k / 4 << " : ";
    echo << kept[k] << ' ';
    if (k % 4 == 3) echo << '\n';
  }
  return echo.str();
}

double& cell(console::Table& table, std::size_t k) {
  return table.columns[k % console::tableColumns][k / console::tableColumns];
}

console::Table& table() {
  static const auto made = [] {
    auto t = std::make_unique<console::Table>();
    for (std::size_t k = 0; k < storedValues; ++k) cell(*t, k) = untouched;
    return t;
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > largestInput) return -1;

  console::Table& t = table();
  fuzz::ByteStream file(data, size);
  std::ostringstream out;
  const std::int32_t rows = console::readListValues(file, t, out);

  const std::vector<std::int32_t> kept = referenceValues(data, size);
  if (rows != static_cast<std::int32_t>(kept.size() / console::tableColumns)) fuzz::fail("row count");
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (cell(t, k) != kept[k]) fuzz::fail("value read");
  }
  if (kept.size() < storedValues && cell(t, kept.size()) != untouched)
    fuzz::fail("cell beyond the values read");
  if (out.str() != referenceEcho(kept)) fuzz::fail("echo");

  for (std::size_t k = 0; k < kept.size(); ++k) cell(t, k) = untouched;
  return 0;
}

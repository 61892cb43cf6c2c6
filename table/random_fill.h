// Filling the first rows of the value table with random numbers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>

#include "table/value_table.h"

namespace table {

// The generator of the fill: non-negative 31-bit values, seeded anew at every fill.
class RandomSource {
 public:
  explicit RandomSource(std::int64_t seed);
  // The next value, 0 to 2^31 - 1.
  std::int32_t next31() { return static_cast<std::int32_t>(engine_()); }
  // 0 when n is 0; otherwise the next value modulo |n|, from 0 to |n| - 1.
  std::int32_t randomBelow(std::int32_t n);

 private:
  std::minstd_rand engine_;
};

// The bounds of the four columns for a number width: width, then each about a tenth of the one before.
std::array<std::int32_t, columns> columnBounds(std::int32_t width);

// Whether row i of a fill of rowCount rows is listed: every row below 300 rows, else every 100th row,
// or every 1000th above 200,000 rows.
bool isListedRow(int row, int rowCount);

using ListRow = std::function<void(int row, const std::array<std::int32_t, columns>& values)>;

// Overwrites rows 0 to rowCount-1 of `mekan` (rowCount at most rowCap; 0 or less fills nothing) with
// draws from a generator seeded with seed, row by row and column 0 to 3 within a row, column c below
// bound c. Calls listRow for every listed row.
void fillRandomRows(ValueTable& mekan, int rowCount, std::int32_t width, std::int64_t seed,
                    const ListRow& listRow);

}  // namespace table

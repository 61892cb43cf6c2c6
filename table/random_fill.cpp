/*
 * Fills the first rows of the table with draws from a seeded minimal-standard generator, column c
 * bounded by columnBounds, and passes the rows that isListedRow picks to a caller's callback.
 */
#include "table/random_fill.h"

#include <algorithm>
#include <cstdlib>

namespace table {

// The seed is brought into 0 to modulus-1 before seeding, so a negative seed works: -5 becomes
// 2147483642.
RandomSource::RandomSource(std::int64_t seed)
    : engine_(static_cast<std::minstd_rand::result_type>(seed % std::minstd_rand::modulus +
                                                         (seed < 0 ? std::minstd_rand::modulus : 0))) {}

std::int32_t RandomSource::randomBelow(std::int32_t n) {
  // The draw comes before the zero test, so a bound of 0 still uses up one value and later draws
  // keep their place.
  const std::int32_t r = next31();
  if (n == 0) return 0;
  // |n| in 64 bits: the magnitude of INT32_MIN does not fit in 32.
  return static_cast<std::int32_t>(r % std::llabs(n));
}

std::array<std::int32_t, columns> columnBounds(std::int32_t width) {
  std::array<std::int32_t, columns> bounds{};
  bounds[0] = width;
  // For width 1000 the bounds are 1000, 101, 11 and 2.
  for (int c = 1; c < columns; ++c) bounds[c] = bounds[c - 1] / 10 + 1;
  return bounds;
}

bool isListedRow(int row, int rowCount) {
  const int step = rowCount > 200'000 ? 1000 : 100;
  return rowCount < 300 || row % step == 0;
}

void fillRandomRows(ValueTable& mekan, int rowCount, std::int32_t width, std::int64_t seed,
                    const ListRow& listRow) {
  const int rows = std::min(rowCount, rowCap);
  const auto bounds = columnBounds(width);
  RandomSource source(seed);
  for (int i = 0; i < rows; ++i) {
    std::array<std::int32_t, columns> values;
    for (int c = 0; c < columns; ++c) values[c] = source.randomBelow(bounds[c]);
    std::copy(values.begin(), values.end(), mekan[i]);
    if (isListedRow(i, rows)) listRow(i, values);
  }
}

}  // namespace table

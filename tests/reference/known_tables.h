// Tables the workload tests share: small ones with known results, one whose sums pass 2^53 with its results
// computed apart from any of this code, seeded random rows, and a way to put rows into a window table.
#pragma once

#include <array>
#include <random>
#include <vector>

#include "tests/reference/exact_sums.h"
#include "window/engine_arrays.h"

namespace reference {

// A table with a known result, the same for the direct loops and the regrouped sums.
struct KnownCase {
  const char* table;
  Rows rows;
  Workload workload;
  ZamanParts parts;
  double expected;
};
std::vector<KnownCase> knownCases();

// A table whose sums pass 2^53 and where the window's arithmetic gives other last bits than plain double
// arithmetic and than keeping every value in 80 bits, for every workload and way. Column 3 ends in the bits
// 1000 0000 0001, so that a Dalga sum above 2^64 lands on a double-rounding tie.
const Rows& above2To53();

// The window's results over above2To53(), by the direct loops and by the regrouped sums.
struct PinnedResult {
  Workload workload;
  ZamanParts parts;
  double direct;
  double regrouped;  // Dalga: its direct loops
};
std::vector<PinnedResult> above2To53Results();

// Rows whose column c is uniform in [-bounds[c], bounds[c]].
Rows randomRows(std::mt19937_64& random, int count, const std::array<std::int32_t, table::columns>& bounds);

// Copies rows into rows 0.. of a fresh zero-filled window table.
inline window::EngineArraysPtr tableWith(const Rows& rows) {
  window::EngineArraysPtr arrays = window::allocateEngineArrays();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < table::columns; ++c) arrays->mekan[r][c] = rows[r][c];
  }
  return arrays;
}

}  // namespace reference

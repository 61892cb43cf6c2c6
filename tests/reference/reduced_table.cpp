/*
 * Checks the engine's reduction step and its residue histogram against plain `%` and plain
 * counting. Each function walks every working modulus index 2..19, every column and the rows below
 * rowCount, and returns false at the first mismatch. plainResidue maps C++'s signed remainder into
 * 0..p-1.
 */
#include "tests/reference/reduced_table.h"

#include <vector>

#include "tests/reference/residue_numbers.h"

namespace reference {

namespace {

std::int32_t plainResidue(std::int32_t value, std::int32_t p) {
  // C++ `%` keeps the sign of value, so value % p lies in -(p-1)..p-1. Adding p and reducing again
  // lands in 0..p-1, for example -7 → -2 → 3 → 3 mod 5. The sum stays far from overflow because
  // |value % p| < p.
  return (value % p + p) % p;
}

}  // namespace

bool residuesMatchPlainMod(const table::ValueTable& mekan, int rowCount,
                           const residue::ResidueTable& residues) {
  for (int q = 2; q < 20; ++q) {
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < table::columns; ++c) {
        if (residues.at(r, c, q) != plainResidue(mekan[r][c], moduli[q])) return false;
      }
    }
  }
  return true;
}

bool residueCountsMatchPlainCount(const table::ValueTable& mekan, int rowCount,
                                  const residue::ResidueHistogram& residueCounts) {
  for (int q = 2; q < 20; ++q) {
    const std::int32_t p = moduli[q];
    for (int c = 0; c < table::columns; ++c) {
      // One slot per residue 0..p-1, rebuilt for each modulus and column. A rowCount of 0 or less
      // leaves every count at 0, so the histogram must then be all zeros.
      std::vector<std::int32_t> counts(static_cast<std::size_t>(p), 0);
      for (int r = 0; r < rowCount; ++r) ++counts[static_cast<std::size_t>(plainResidue(mekan[r][c], p))];
      for (int v = 0; v < p; ++v) {
        if (residueCounts[v][c][q] != counts[static_cast<std::size_t>(v)]) return false;
      }
    }
  }
  return true;
}

}  // namespace reference

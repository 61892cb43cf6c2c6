// Residue histograms: how many rows have each residue in each column, for each working modulus, also split
// by row class (the row index modulo the same modulus).
#pragma once

#include <cstdint>
#include <vector>

#include "residue/modulus_tables.h"
#include "window/engine/window_arrays.h"

namespace engine {

// For each modulus index i in 2..19 with m = primes[i], and each column c: the number of rows r with
// r mod m = rowClass and residues[r][c][i] = v, kept as m x m cells [rowClass * m + v]. A count is at most
// the row count, so 32 bits hold it.
class RowClassCounts {
 public:
  // Cells for the moduli primes[2..19], all zero. Throws std::invalid_argument unless every one of them lies
  // in 1..positionClasses, the room of the window's own position histograms.
  explicit RowClassCounts(const residue::PrimeTable& primes);

  std::int32_t modulus(int i) const { return modulus_[i]; }
  std::int32_t* cells(int i, int c) { return cells_.data() + offset_[i] + c * modulus_[i] * modulus_[i]; }
  const std::int32_t* cells(int i, int c) const {
    return cells_.data() + offset_[i] + c * modulus_[i] * modulus_[i];
  }
  std::int32_t count(int i, int c, int rowClass, int v) const {
    return cells(i, c)[rowClass * modulus_[i] + v];
  }
  // Rows whose column c has the residue v modulo primes[i], whatever their class.
  std::int32_t rowsWithResidue(int i, int c, int v) const;

  void clear();
  RowClassCounts& operator+=(const RowClassCounts& other);

 private:
  std::int32_t modulus_[residue::workingBound] = {};
  std::int32_t offset_[residue::workingBound] = {};
  std::vector<std::int32_t> cells_;
};

// The row histogram from a reduced table: counts the rows 0..rowCount-1 of `residues` afresh (a rowCount of
// 0 or less counts nothing; one above rowCap is taken as rowCap). Every residue must lie in 0..primes[i]-1.
void countRowClasses(const ResidueTable& residues, int rowCount, RowClassCounts& counts);

// residueCounts[v][c][i] = 0 for i in 2..19, c in 0..3 and v in 0..primes[i]-1; nothing else is touched.
void clearResidueCounts(const residue::PrimeTable& primes, ResidueHistogram& residueCounts);

// residueCounts[v][c][i] = counts.rowsWithResidue(i, c, v) for the same cells.
void storeResidueCounts(const RowClassCounts& counts, ResidueHistogram& residueCounts);

}  // namespace engine

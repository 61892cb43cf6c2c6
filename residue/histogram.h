// Residue histograms: how many rows have each residue in each column, for each working modulus, counted
// either by row class (the row index modulo the same modulus) or by the residues of two columns together.
#pragma once

#include <cstdint>
#include <vector>

#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"

namespace residue {

// The length to which the evaluations pad the histogram rows of one modulus with zeros, so that each inner
// loop is one whole vector loop: every working modulus (primes[19] = 61 the largest) fits.
inline constexpr int lanes = 64;

// What a row is counted by, besides a residue.
enum class CountKeys {
  // Slot c of modulus index i: cell [rowClass * m + v] counts the rows r with r mod m = rowClass and
  // residues[r][c][i] = v. Needed by the running-sum part.
  rowClass,
  // Slot 0: cell [v0 * m + v1] counts the rows with residues v0 in column 0 and v1 in column 1; slot 1 the
  // same for columns 2 and 3. One count per two columns: half the work of counting by row class.
  columnPairs,
};

// Row counts of a reduction for each modulus index i in 2..19 with m = primes[i]: four slots of m x m cells,
// keyed as `keys` says. A count is at most the row count, so 32 bits hold it.
class RowCounts {
 public:
  // Cells for the moduli primes[2..19], all zero. Throws std::invalid_argument unless every one of them lies
  // in 1..positionClasses, the room of the window's own position histograms.
  RowCounts(const PrimeTable& primes, CountKeys keys);

  CountKeys keys() const { return keys_; }
  std::int32_t modulus(int i) const { return modulus_[i]; }
  std::int32_t* cells(int i, int slot) {
    return cells_.data() + offset_[i] + slot * modulus_[i] * modulus_[i];
  }
  const std::int32_t* cells(int i, int slot) const {
    return cells_.data() + offset_[i] + slot * modulus_[i] * modulus_[i];
  }
  // Counted by row class: the rows of that class whose column c has the residue v modulo primes[i].
  std::int32_t count(int i, int c, int rowClass, int v) const {
    return cells(i, c)[rowClass * modulus_[i] + v];
  }
  // Either keying: the rows whose column c has the residue v modulo primes[i].
  std::int32_t rowsWithResidue(int i, int c, int v) const;

  void clear();
  // Adds counts of the same moduli and keys.
  RowCounts& operator+=(const RowCounts& other);

 private:
  CountKeys keys_;
  std::int32_t modulus_[workingBound] = {};
  std::int32_t offset_[workingBound] = {};
  std::vector<std::int32_t> cells_;
};

// The row histogram by row class from a reduced table: counts the rows 0..rowCount-1 of `residues` afresh (a
// rowCount of 0 or less counts nothing; one above rowCap is taken as rowCap). Every residue must lie in
// 0..primes[i]-1, and `counts` must be keyed by row class.
void countRowClasses(const ResidueTable& residues, int rowCount, RowCounts& counts);

// residueCounts[v][c][i] = 0 for i in 2..19, c in 0..3 and v in 0..primes[i]-1; nothing else is touched.
void clearResidueCounts(const PrimeTable& primes, ResidueHistogram& residueCounts);

// residueCounts[v][c][i] = counts.rowsWithResidue(i, c, v) for the same cells.
void storeResidueCounts(const RowCounts& counts, ResidueHistogram& residueCounts);

}  // namespace residue

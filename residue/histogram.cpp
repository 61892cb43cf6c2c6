#include "residue/histogram.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace residue {

RowCounts::RowCounts(const PrimeTable& primes, CountKeys keys) : keys_(keys) {
  std::int32_t size = 0;
  for (int i = 2; i < workingBound; ++i) {
    const std::int32_t m = primes[i];
    if (m < 1 || m > positionClasses) {
      throw std::invalid_argument("RowCounts: primes[" + std::to_string(i) + "] outside 1.." +
                                  std::to_string(positionClasses));
    }
    modulus_[i] = m;
    offset_[i] = size;
    size += table::columns * m * m;
  }
  cells_.assign(size, 0);
}

std::int32_t RowCounts::rowsWithResidue(int i, int c, int v) const {
  const std::int32_t m = modulus_[i];
  std::int32_t rows = 0;
  if (keys_ == CountKeys::columnPairs && c % 2 == 0) {
    const std::int32_t* row = cells(i, c / 2) + v * m;  // v in the first column of the pair
    for (std::int32_t other = 0; other < m; ++other) rows += row[other];
    return rows;
  }
  // By row class, or the second column of a pair: a sum down the column of cells at v.
  const std::int32_t* cell = cells(i, keys_ == CountKeys::columnPairs ? c / 2 : c) + v;
  for (std::int32_t other = 0; other < m; ++other) rows += cell[other * m];
  return rows;
}

void RowCounts::clear() {
  std::fill(cells_.begin(), cells_.end(), 0);
}

RowCounts& RowCounts::operator+=(const RowCounts& other) {
  for (std::size_t k = 0; k < cells_.size(); ++k) cells_[k] += other.cells_[k];
  return *this;
}

void countRowClasses(const ResidueTable& residues, int rowCount, RowCounts& counts) {
  if (counts.keys() != CountKeys::rowClass)
    throw std::invalid_argument("countRowClasses: counts not by row class");
  counts.clear();
  const int rows = std::min(rowCount, table::rowCap);
  for (int i = 2; i < workingBound; ++i) {
    const std::int32_t m = counts.modulus(i);
    for (int c = 0; c < table::columns; ++c) {
      const std::int32_t* column = residues.column(i, c);
      std::int32_t* cells = counts.cells(i, c);
      std::int32_t rowClass = 0;
      for (int r = 0; r < rows; ++r) {
        ++cells[rowClass * m + column[r]];
        if (++rowClass == m) rowClass = 0;
      }
    }
  }
}

void clearResidueCounts(const PrimeTable& primes, ResidueHistogram& residueCounts) {
  for (int i = 2; i < workingBound; ++i) {
    const std::int32_t m = std::clamp(primes[i], 0, residueValues);
    for (int c = 0; c < table::columns; ++c) {
      for (std::int32_t v = 0; v < m; ++v) residueCounts[v][c][i] = 0;
    }
  }
}

void storeResidueCounts(const RowCounts& counts, ResidueHistogram& residueCounts) {
  for (int i = 2; i < workingBound; ++i) {
    for (int c = 0; c < table::columns; ++c) {
      for (std::int32_t v = 0; v < counts.modulus(i); ++v)
        residueCounts[v][c][i] = counts.rowsWithResidue(i, c, v);
    }
  }
}

}  // namespace residue

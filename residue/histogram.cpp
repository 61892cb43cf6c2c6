/*
 * Zeroes the counts of each working modulus from 2 below workingBound, for residues below its
 * prime, capped at residueValues.
 */
#include "residue/histogram.h"

#include <algorithm>

namespace residue {

void clearResidueCounts(const PrimeTable& primes, ResidueHistogram& residueCounts) {
  for (int i = 2; i < workingBound; ++i) {
    const std::int32_t m = std::clamp(primes[i], 0, residueValues);
    for (int c = 0; c < table::columns; ++c) {
      for (std::int32_t v = 0; v < m; ++v) residueCounts[v][c][i] = 0;
    }
  }
}

}  // namespace residue

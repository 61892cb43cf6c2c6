// Residue histograms: how many rows have each residue in each column, for each working modulus.
#pragma once

#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"

namespace residue {

// The length to which the evaluations pad the histogram rows of one modulus with zeros, so that each inner
// loop is one whole vector loop: every working modulus (primes[19] = 61 the largest) fits.
inline constexpr int lanes = 64;

// residueCounts[v][c][i] = 0 for i in 2..19, c in 0..3 and v in 0..primes[i]-1; nothing else is touched.
void clearResidueCounts(const PrimeTable& primes, ResidueHistogram& residueCounts);

}  // namespace residue

// Zaman's running-sum part from column sums. With t(i,j,k) = mekan[i][3]*mekan[j][2] - mekan[k][1] and
// pos = i*X^2 + j*X + k, the part is
//   R = X * sum over i, j, k of (X^3 - pos) * t(i,j,k)
// (the term at pos is part of every running total from pos to X^3 - 1, each summed over the X values of l).
// Multiplied out, every sum over i, j and k factors into sums of single columns: with A, B and C the columns
// 3, 2 and 1, S the column sums, W the sums of row index times value and I = X(X-1)/2,
//   R/X = X^4 S_A S_B - X^3 W_A S_B - X^2 S_A W_B - I S_A S_B - X^5 S_C + X^3 I S_C + X^2 I S_C + X^2 W_C.
// So R mod m needs only those sums modulo m: no row histograms by position class.
#pragma once

#include <cstdint>

#include "residue/modulus_progress.h"
#include "residue/modulus_tables.h"
#include "residue/value_counts.h"

namespace residue {

// R mod m (0..m-1) for rows 0..rowCount-1 (0 for a rowCount of 0 or less; one above rowCap is taken as
// rowCap), from the sums of a count of the same rows. m must be positive (std::invalid_argument otherwise).
std::int32_t runningSumResidue(const ValueCounts& counts, int rowCount, std::int32_t m);

// For each u from 2 to 19: progress(u), then R mod primes[u] added into sumResidues[u], kept in
// 0..primes[u]-1. primes[2..19] must be positive (std::invalid_argument otherwise, before anything is done).
void addRunningSumPartBySums(const ValueCounts& counts, int rowCount, const PrimeTable& primes,
                             std::int32_t sumResidues[], const ModulusProgress& progress);

}  // namespace residue

// Residue counts of the table's columns straight from its values: for each working modulus, how many rows
// have each residue in each column, with no table of residues in between. Also the exact column sums and
// index-weighted column sums, from which Zaman's running-sum part follows (see running_sum_by_sums.h).
#pragma once

#include <cstdint>

#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"
#include "table/value_table.h"

namespace residue {

// Entries of one residue row of the counts: every working modulus (61 the largest) fits.
inline constexpr int countLanes = 64;

// What a count of rows 0..X-1 gives.
struct ValueCounts {
  // [c][i][v]: the rows whose column c has the residue v modulo primes[i], for i in 2..19 and v below
  // primes[i]; every other entry 0. A count is at most X.
  std::int32_t counts[table::columns][workingBound][countLanes];
  // [c]: the sum of column c over the rows, exactly (below 2^52 in magnitude).
  std::int64_t sums[table::columns];
  // [c]: the sum of r * mekan[r][c] over the rows r, exactly (below 2^73 in magnitude).
  __int128 indexSums[table::columns];
};

// The counts and sums of rows 0..rowCount-1 of `mekan` (none for a rowCount of 0 or less; one above rowCap is
// taken as rowCap), the rows shared out among the machine's cores. primes[2..19] must be the working moduli
// 2, 3, 5, ..., 61 of a built modulus table (std::invalid_argument otherwise). Reads nothing but those rows.
ValueCounts countValues(const table::ValueTable& mekan, int rowCount, const PrimeTable& primes);

// residueCounts[v][c][i] = counts.counts[c][i][v] for i in 2..19, c in 0..3 and v below the working modulus
// of index i; nothing else is touched.
void storeValueCounts(const ValueCounts& counts, ResidueHistogram& residueCounts);

}  // namespace residue

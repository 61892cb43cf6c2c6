// The reduction step: every table value of the rows in use, reduced modulo each working modulus.
#pragma once

#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"

namespace residue {

// For rows 0..rowCount-1, columns 0..3 and modulus indices 2..19: residues[r][c][i] = mekan[r][c] mod
// primes[i], always in 0..primes[i]-1 (a negative value gives p minus the remainder of its magnitude, or 0).
// A rowCount of 0 or less reduces nothing; one above rowCap is taken as rowCap. primes[2..19] must be
// positive. Other entries of `residues` keep what they hold. The rows are shared out among the machine's
// cores; the call returns when all are done.
void reduceRows(const table::ValueTable& mekan, int rowCount, const PrimeTable& primes,
                ResidueTable& residues);

}  // namespace residue

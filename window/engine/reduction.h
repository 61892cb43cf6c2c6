// The reduction step: every table value of the rows in use, reduced modulo each working modulus.
#pragma once

#include "residue/modulus_tables.h"
#include "window/engine/window_arrays.h"

namespace engine {

// For rows 0..rowCount-1, columns 0..3 and modulus indices 2..19: residues[r][c][i] = mekan[r][c] mod
// primes[i], always in 0..primes[i]-1 (a negative value gives p minus the remainder of its magnitude, or 0).
// A rowCount of 0 or less reduces nothing; rowCount must not exceed rowCap.
void reduceRows(const ValueTable& mekan, int rowCount, const residue::PrimeTable& primes,
                ResidueTable& residues);

}  // namespace engine

// The reduction step and the residue histogram checked by plain `%` and plain counting, for the benchmarks
// that time the engine's own: they report a difference instead of a figure.
#pragma once

#include "window/engine_arrays.h"

namespace reference {

// Whether residues[r][c][q] = mekan[r][c] mod moduli[q] (in 0..p-1) for every row below rowCount, every
// column and every working index q = 2..19.
bool residuesMatchPlainMod(const table::ValueTable& mekan, int rowCount,
                           const residue::ResidueTable& residues);

// Whether residueCounts[v][c][q] is the number of rows below rowCount whose column c has residue v modulo
// moduli[q], for every working index q, column and v below moduli[q].
bool residueCountsMatchPlainCount(const table::ValueTable& mekan, int rowCount,
                                  const residue::ResidueHistogram& residueCounts);

}  // namespace reference

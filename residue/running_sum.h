// Zaman's running-sum part through histograms keyed by row class as well as residue.
//
// Zaman adds, in its innermost loop over l, the running total e(i,j,k) of t = mekan[i][3]*mekan[j][2] -
// mekan[k][1] over all triples up to (i, j, k) in loop order. Its running-sum part is therefore
//   R = X * sum over i, j, k of e(i,j,k) = X * sum over i, j, k of (X^3 - pos(i,j,k)) * t(i,j,k),
// with pos = i*X^2 + j*X + k, since the term at pos is part of every running total from pos to X^3 - 1.
// Modulo m the weight depends only on pos mod m, which depends only on i, j and k mod m (their row classes)
// and X mod m; so rows are counted by class and residue, then pairs (i, j), then triples.
#pragma once

#include <cstdint>

#include "residue/histogram.h"
#include "residue/modulus_progress.h"
#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"

namespace residue {

// For each u from 2 to 19 (m = primes[u]): calls progress(u), rebuilds the window's position histograms
// for that modulus and adds R mod m into sumResidues[u], kept in 0..m-1. `counts` holds the row histogram
// by row class of rows 0..rowCount-1 (see reduceAndCountRows or countRowClasses) for the same `primes`
// (std::invalid_argument otherwise). A rowCount of 0 or less adds nothing.
//
// Afterwards the histograms of u = 19 stay: rowResidueCounts[p][c][v] is the number of rows of class p
// with residue v in column c; rowResidueWork[P][1][v] the number of row pairs (i, j) with
// (i*X^2 + j*X) mod m = P and mekan[i][3]*mekan[j][2] mod m = v, and rowResidueWork[Q][2][s] the number of
// triples with pos mod m = Q and t mod m = s, both reduced modulo m (they reach X^2 and X^3, beyond 32 bits;
// only their residues enter R mod m). Cells with p, P, Q or v at or above m are left alone; cells below m
// of columns 0 and 3 of rowResidueWork are 0.
void addRunningSumPart(int rowCount, const RowCounts& counts, const PrimeTable& primes,
                       PositionHistogram& rowResidueCounts, PositionHistogram& rowResidueWork,
                       std::int32_t sumResidues[], const ModulusProgress& progress);

}  // namespace residue

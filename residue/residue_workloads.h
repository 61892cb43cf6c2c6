// The workloads in residues: for each working modulus the loops of Parça, Mekan and Zaman run over the
// reduced table, with every addition, multiplication and subtraction a lookup in the operation tables; and
// the exact residues of a whole number held in a double, for Dalga's result.
//
// The loops run as written, innermost step by innermost step: their cost is what "Bilgiyi oku" shows.
#pragma once

#include <array>
#include <cstdint>

#include "residue/modulus_progress.h"
#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"

namespace residue {

// What the residue loops read: the reduced table and the lookup tables, all built beforehand.
struct ResidueLookups {
  static ResidueLookups of(const ResidueArrays& arrays) {
    return {arrays.residues, arrays.primes, arrays.mulTable, arrays.addTable, arrays.subTable};
  }

  const ResidueTable& residues;  // residues of rows 0..rowCount-1 for the modulus indices 2..19
  const PrimeTable& primes;
  const OperationTable& mulTable;
  const OperationTable& addTable;
  const OperationTable& subTable;
};

// A residue vector: entry q holds a residue modulo primes[q], q = 2..19; entries 0 and 1 are unused.
using ResidueVector = std::array<std::int32_t, workingBound>;

// One modulus index q (2..19): the workload's result modulo primes[q]. rowCount is taken as at most rowCap;
// 0 or less runs no loop and gives 0.
//
// Parça: the sum over i, j, k of (R0(i) + R1(j)) * R2(k), the running sum reduced with an integer
// remainder on every innermost step.
std::int32_t parcaResidue(const ResidueLookups& lookups, int rowCount, int q);
// Mekan: the sum over i, j, k, l of (R3(i)*R2(j) - R1(k)) + R1(k)*R0(l). progress(q) runs after all inner
// steps of each outer step i.
std::int32_t mekanResidue(const ResidueLookups& lookups, int rowCount, int q,
                          const ModulusProgress& progress);
// Zaman: as Mekan, with e the running sum of R3(i)*R2(j) - R1(k) over all i, j, k of the modulus.
std::int32_t zamanResidue(const ResidueLookups& lookups, int rowCount, int q);

// Every modulus index 2..19 in turn: entry q of `result` receives the residue, the others are left alone.
// Parça and Zaman call progress(q) after each modulus; Mekan calls it after each of its outer steps.
void parcaResidues(const ResidueLookups& lookups, int rowCount, ResidueVector& result,
                   const ModulusProgress& progress);
void mekanResidues(const ResidueLookups& lookups, int rowCount, ResidueVector& result,
                   const ModulusProgress& progress);
void zamanResidues(const ResidueLookups& lookups, int rowCount, ResidueVector& result,
                   const ModulusProgress& progress);

// The whole-number value of `value` (its fraction dropped) modulo p, exact and in 0..p-1, for any finite
// double: negative ones and those far beyond 2^63 included. A value that is not finite, or a p below 1,
// gives 0.
std::int32_t wholeResidue(double value, std::int32_t p);

// Entries 2..19 of `result`: the whole-number value of `value` modulo primes[q].
void wholeResidues(double value, const PrimeTable& primes, ResidueVector& result);

}  // namespace residue

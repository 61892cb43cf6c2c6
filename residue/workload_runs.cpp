/*
 * Ties the residue engine together. buildTables fills the tables that both reads use. readWorkload
 * reduces the rows, then gets 18 residues, either from Dalga's double result or from the chosen
 * workload's residue loops, and rebuilds a double from them through MixedRadix. exactWorkload
 * clears the residue counts, lets computeByHistograms fill one residue per modulus index and
 * rebuilds both a double and decimal digits.
 */
#include "residue/workload_runs.h"

#include <algorithm>
#include <cstdint>

#include "residue/histogram.h"
#include "residue/mixed_radix.h"
#include "residue/reduction.h"
#include "table/direct_workloads.h"

namespace residue {

namespace {

// The decimal digits "Bilgiyi hesapla" rebuilds: positions 2..30.
constexpr int decimalDigits = 30;

}  // namespace

void buildTables(ResidueArrays& arrays) {
  buildPrimeTable(arrays.primes);
  buildModTables(arrays.primes, arrays.mulTable, arrays.addTable, arrays.subTable);
  // Built from arrays.primes, so it must follow buildPrimeTable.
  buildPrefixProducts(workingBound, arrays.primes, arrays.prefixProducts);
}

void runResidueLoops(table::Workload workload, const ResidueLookups& lookups, int rowCount,
                     ResidueVector& result, const ModulusProgress& progress) {
  switch (workload) {
    case table::Workload::dalga:
      // Dalga has no residue loops: readWorkload takes its residues from the double that
      // dalgaDirect returns.
      break;
    case table::Workload::parca:
      parcaResidues(lookups, rowCount, result, progress);
      break;
    case table::Workload::mekan:
      mekanResidues(lookups, rowCount, result, progress);
      break;
    case table::Workload::zaman:
      zamanResidues(lookups, rowCount, result, progress);
      break;
  }
}

ReadResult readWorkload(std::optional<table::Workload> workload, const table::ValueTable& mekan, int rowCount,
                        ResidueArrays& arrays, const ModulusProgress& progress) {
  // Only the upper bound is applied here; a count of 0 or less goes on unchanged.
  const int rows = std::min(rowCount, table::rowCap);
  // Zeroed, so with no workload every residue is 0 and the rebuilt value is 0.
  ResidueVector result{};
  ReadResult read{0, std::nullopt};
  reduceRows(mekan, rows, arrays.primes, arrays.residues);
  // False for an empty optional, which falls through to the next test and then skips both
  // branches.
  if (workload == table::Workload::dalga) {
    read.dalga = table::dalgaDirect(mekan, rows, progress);
    wholeResidues(*read.dalga, arrays.primes, result);
  } else if (workload) {
    runResidueLoops(*workload, ResidueLookups::of(arrays), rows, result, progress);
  }
  read.value = MixedRadix::of(arrays).mixedRadixValue(result.data(), workingBound);
  return read;
}

ExactResult exactWorkload(const HistogramChoice& choice, const table::ValueTable& mekan, int rowCount,
                          ResidueArrays& arrays, const ModulusProgress& progress) {
  // Zeroed because computeByHistograms adds its parts into these entries.
  std::int32_t sumResidues[workingBound] = {};
  clearResidueCounts(arrays.primes, arrays.residueCounts);
  computeByHistograms(HistogramArrays::of(mekan, arrays), std::min(rowCount, table::rowCap), choice,
                      sumResidues, progress);
  MixedRadix radix = MixedRadix::of(arrays);
  ExactResult exact{radix.mixedRadixValue(sumResidues, workingBound), {}};
  radix.mixedToBaseDigits(10, decimalDigits);
  // The digits are copied out of arrays.resultDigits once mixedToBaseDigits has run on the same
  // radix.
  exact.digits = arrays.resultDigits;
  return exact;
}

}  // namespace residue

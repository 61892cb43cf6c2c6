// The workloads computed through residue histograms: modulo each working modulus, a sum over the table's
// rows becomes a sum over residue values weighted by how many rows have them, so its cost no longer depends
// on the row count. The 18 residues of a result determine it modulo the product of the moduli.
#pragma once

#include <cstdint>
#include <optional>

#include "residue/histogram.h"
#include "residue/modulus_progress.h"
#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"
#include "table/workload.h"

namespace residue {

// The window arrays the computation reads and writes.
struct HistogramArrays {
  static HistogramArrays of(const table::ValueTable& mekan, ResidueArrays& arrays) {
    return {
        mekan,           arrays.primes,        arrays.mulTable,         arrays.addTable,      arrays.subTable,
        arrays.residues, arrays.residueCounts, arrays.rowResidueCounts, arrays.rowResidueWork};
  }

  const table::ValueTable& mekan;
  const PrimeTable& primes;  // a built modulus table
  const OperationTable& mulTable;
  const OperationTable& addTable;
  const OperationTable& subTable;
  ResidueTable& residues;
  ResidueHistogram& residueCounts;
  PositionHistogram& rowResidueCounts;
  PositionHistogram& rowResidueWork;
};

struct HistogramChoice {
  std::optional<table::Workload> workload;  // none: nothing is computed
  bool runningSumPart = true;               // Zaman: CheckBox1 ("n=n+e+c-d")
  bool productPart = true;                  // Zaman: CheckBox2 ("n=n+h*d")
};

// The whole computation over rows 0..rowCount-1 (none for 0 or less; at most rowCap), for a chosen workload
// (none chosen: nothing at all): the residue histogram counted straight from `mekan`'s values into
// `residueCounts` (entries v < primes[u] of the indices 2..19; the caller clears them first), then for each u
// from 2 to 19 the residue of the chosen workload's value modulo primes[u] added into sumResidues[u] (kept in
// 0..primes[u]-1). `residues` and the position histograms are neither read nor written. Dalga, Parça and
// Mekan make one sweep over u; Zaman makes one for its product part and then one for its running-sum part,
// each only when chosen. progress(u) is called at the start of each step of each sweep, on the calling
// thread. primes must be a built modulus table (std::invalid_argument otherwise).
void computeByHistograms(const HistogramArrays& arrays, int rowCount, const HistogramChoice& choice,
                         std::int32_t sumResidues[], const ModulusProgress& progress);

// The residue modulo primes[u] of one workload's value (Zaman: its product part only), from the row
// histogram residueCounts[v][c][u], with the operation tables doing the residue arithmetic as the workload
// states it. primes[u] must lie in 1..64 (std::invalid_argument otherwise). The value summed is, over all
// rows i, j, k, l below the row count:
//   Dalga  mekan[i][2]*mekan[j][3]
//   Parça  (mekan[i][0] + mekan[j][1]) * mekan[k][2]
//   Mekan  mekan[i][3]*mekan[j][2] - mekan[k][1] + mekan[l][0]*mekan[k][1]
//   Zaman  mekan[l][0]*mekan[k][1]
std::int32_t histogramResidue(table::Workload workload, int u, const HistogramArrays& arrays);

}  // namespace residue

#include "residue/histogram_workloads.h"

#include <stdexcept>

#include "residue/running_sum_by_sums.h"
#include "residue/value_counts.h"
#include "residue/vector_clones.h"

namespace residue {

namespace {

// Residue rows are padded with zeros to `lanes` entries. The operation tables are read over the same length:
// their entries past the modulus are 0 (and lie inside their 114 columns), and are multiplied by padding
// zeros anyway.
static_assert(lanes <= operandRange);

using Lane = std::int32_t[lanes];
using Table = std::int32_t[operandRange][operandRange];

// a[0..63] . b[0..63]. Every caller passes residues and reduced counts, all below 61, so the sum stays below
// 64 * 60 * 60.
CALVORA_VECTOR_CLONES std::int32_t dot(const std::int32_t* a, const std::int32_t* b) {
  std::int32_t sum = 0;
  for (int k = 0; k < lanes; ++k) sum += a[k] * b[k];
  return sum;
}

// The counts of one modulus, each reduced modulo m: only their residues enter a residue of the result.
struct ReducedCounts {
  alignas(64) Lane h[table::columns];
};

ReducedCounts reducedCounts(const ResidueHistogram& residueCounts, int u, std::int32_t m) {
  ReducedCounts counts{};
  for (int c = 0; c < table::columns; ++c) {
    for (std::int32_t v = 0; v < m; ++v) counts.h[c][v] = residueCounts[v][c][u] % m;
  }
  return counts;
}

// In every evaluation below, a term is the table value times the counts of its residues. Instead of
// reducing after each multiplication, the terms of the innermost loop are summed first and reduced once,
// and the outer factors are applied to that residue: the same residue, since reduction commutes with sums
// and products. Bounds: table values and reduced counts are below 61, so an inner sum over 64 lanes stays
// below 64 * 60 * 60 = 230,400, and an outer sum of at most 61 reduced inner sums times a reduced count
// below 61 * 60 * 60 = 219,600; both fit easily in 32 and 64 bits.

// Dalga, loops a2, a3: a2*a3 weighted by h2(a2) h3(a3).
std::int32_t dalgaResidue(std::int32_t m, const Table& mul, const ReducedCounts& n) {
  std::int64_t sum = 0;
  for (std::int32_t a2 = 0; a2 < m; ++a2) {
    if (n.h[2][a2] == 0) continue;
    sum += std::int64_t{dot(mul[a2], n.h[3]) % m} * n.h[2][a2];
  }
  return static_cast<std::int32_t>(sum % m);
}

// Parça, loops a0, a1, a2: a2*(a0+a1) weighted by h0(a0) h1(a1) h2(a2). byOperand[d][a2] = mul[a2][d], so
// that the innermost loop over a2 reads a row.
std::int32_t parcaResidue(std::int32_t m, const Table& mul, const Table& add, const ReducedCounts& n) {
  alignas(64) Lane byOperand[lanes] = {};
  for (std::int32_t d = 0; d < m; ++d) {
    for (std::int32_t a2 = 0; a2 < m; ++a2) byOperand[d][a2] = mul[a2][d];
  }
  std::int64_t sum = 0;
  for (std::int32_t a0 = 0; a0 < m; ++a0) {
    if (n.h[0][a0] == 0) continue;
    std::int64_t inner = 0;
    for (std::int32_t a1 = 0; a1 < m; ++a1) {
      if (n.h[1][a1] == 0) continue;
      inner += std::int64_t{dot(byOperand[add[a0][a1]], n.h[2]) % m} * n.h[1][a1];
    }
    sum += inner % m * n.h[0][a0];
  }
  return static_cast<std::int32_t>(sum % m);
}

// For each a1, the counts h0 gathered by the product a1*a0: byProduct[a1][x] = the sum of h0(a0) over the a0
// with mul[a1][a0] = x, reduced. An innermost loop over a0 of terms f(mul[a1][a0]) * h0(a0) is then the
// loop over x of f(x) * byProduct[a1][x]: the same terms, grouped by x.
void gatherByProduct(std::int32_t m, const Table& mul, const ReducedCounts& n, Lane byProduct[]) {
  for (std::int32_t a1 = 0; a1 < m; ++a1) {
    for (std::int32_t a0 = 0; a0 < m; ++a0) byProduct[a1][mul[a1][a0]] += n.h[0][a0];
    for (std::int32_t x = 0; x < m; ++x) byProduct[a1][x] %= m;
  }
}

// Mekan, loops a3, a2, a1, a0: ((a3*a2) - a1) + (a1*a0) weighted by h3(a3) h2(a2) h1(a1) h0(a0). The sum
// over a1 and a0 depends on a3 and a2 only through c = a3*a2, so it is formed once for each c.
std::int32_t mekanResidue(std::int32_t m, const Table& mul, const Table& add, const Table& sub,
                          const ReducedCounts& n) {
  alignas(64) Lane byProduct[lanes] = {};
  gatherByProduct(m, mul, n, byProduct);
  std::int64_t byC[lanes] = {};
  for (std::int32_t c = 0; c < m; ++c) {
    std::int64_t inner = 0;
    for (std::int32_t a1 = 0; a1 < m; ++a1) {
      if (n.h[1][a1] == 0) continue;
      inner += std::int64_t{dot(add[sub[c][a1]], byProduct[a1]) % m} * n.h[1][a1];
    }
    byC[c] = inner % m;
  }
  std::int64_t sum = 0;
  for (std::int32_t a3 = 0; a3 < m; ++a3) {
    if (n.h[3][a3] == 0) continue;
    for (std::int32_t a2 = 0; a2 < m; ++a2) {
      if (n.h[2][a2] == 0) continue;
      sum += byC[mul[a3][a2]] * (n.h[3][a3] * n.h[2][a2] % m);
    }
  }
  return static_cast<std::int32_t>(sum % m);
}

// Zaman's product part, loops a3, a2, a1, a0: a1*a0 weighted by h3(a3) h2(a2) h1(a1) h0(a0). The sum over a1
// and a0 does not depend on a3 and a2, so it is formed once and weighted by the sum of h3(a3) h2(a2).
std::int32_t zamanProductResidue(std::int32_t m, const Table& mul, const ReducedCounts& n) {
  std::int64_t inner = 0;
  for (std::int32_t a1 = 0; a1 < m; ++a1) {
    if (n.h[1][a1] == 0) continue;
    inner += std::int64_t{dot(mul[a1], n.h[0]) % m} * n.h[1][a1];
  }
  std::int64_t outer = 0;
  for (std::int32_t a3 = 0; a3 < m; ++a3) {
    for (std::int32_t a2 = 0; a2 < m; ++a2) outer += n.h[3][a3] * n.h[2][a2] % m;
  }
  return static_cast<std::int32_t>(inner % m * (outer % m) % m);
}

}  // namespace

std::int32_t histogramResidue(table::Workload workload, int u, const HistogramArrays& arrays) {
  const std::int32_t m = arrays.primes[u];
  if (m < 1 || m > lanes) throw std::invalid_argument("histogramResidue: modulus out of range");
  const ReducedCounts counts = reducedCounts(arrays.residueCounts, u, m);
  switch (workload) {
    case table::Workload::dalga:
      return dalgaResidue(m, arrays.mulTable[u], counts);
    case table::Workload::parca:
      return parcaResidue(m, arrays.mulTable[u], arrays.addTable[u], counts);
    case table::Workload::mekan:
      return mekanResidue(m, arrays.mulTable[u], arrays.addTable[u], arrays.subTable[u], counts);
    case table::Workload::zaman:
      return zamanProductResidue(m, arrays.mulTable[u], counts);
  }
  return 0;
}

void computeByHistograms(const HistogramArrays& arrays, int rowCount, const HistogramChoice& choice,
                         std::int32_t sumResidues[], const ModulusProgress& progress) {
  if (!choice.workload) return;
  const table::Workload workload = *choice.workload;
  const ValueCounts counts = countValues(arrays.mekan, rowCount, arrays.primes);
  storeValueCounts(counts, arrays.residueCounts);

  const bool sweep = workload != table::Workload::zaman || choice.productPart;
  for (int u = 2; sweep && u < workingBound; ++u) {
    progress(u);
    sumResidues[u] = (sumResidues[u] + histogramResidue(workload, u, arrays)) % arrays.primes[u];
  }
  if (workload == table::Workload::zaman && choice.runningSumPart)
    addRunningSumPartBySums(counts, rowCount, arrays.primes, sumResidues, progress);
}

}  // namespace residue

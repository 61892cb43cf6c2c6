#include "residue/running_sum.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "residue/vector_clones.h"

namespace residue {

namespace {

// y[0..63] += factor * x[0..63], over histogram rows padded with zeros to `lanes` entries.
CALVORA_VECTOR_CLONES void addScaled(std::int32_t* y, std::int32_t factor, const std::int32_t* x) {
  for (int k = 0; k < lanes; ++k) y[k] += factor * x[k];
}

// Every cell is kept reduced modulo m before it is multiplied: only residues of the counts enter R mod m,
// and the exact pair and triple counts (up to X^2 and X^3) would not fit in 32 bits.
struct Scratch {
  alignas(64) std::int32_t class3[lanes][lanes];      // [ci][a]: rows of class ci with residue a in column 3
  alignas(64) std::int32_t class2[lanes][lanes];      // [cj][b]: the same for column 2
  alignas(64) std::int32_t class1[lanes][2 * lanes];  // [ck][t]: column 1, residue (2m - t) mod m, t < 2m
  alignas(64) std::int32_t byProduct[lanes][lanes];   // [cj][v]: class2 gathered by v = a*b mod m
  alignas(64) std::int32_t pairs[lanes][lanes];       // [P][v]
  alignas(64) std::int32_t triples[lanes][lanes];     // [Q][s]
};

// R mod m for one modulus index, from rowResidueCounts already holding the row histogram.
std::int32_t runningSumResidue(std::int32_t m, std::int64_t x, const PositionHistogram& rowCounts,
                               PositionHistogram& work, Scratch& s) {
  s = Scratch{};
  const std::int64_t x1 = x % m;
  const std::int64_t x2 = x * x1 % m;
  const std::int64_t x3 = x * x2 % m;
  for (std::int32_t p = 0; p < m; ++p) {
    for (std::int32_t v = 0; v < m; ++v) {
      s.class3[p][v] = rowCounts[p][3][v] % m;
      s.class2[p][v] = rowCounts[p][2][v] % m;
    }
    for (std::int32_t t = 0; t < 2 * m; ++t) s.class1[p][t] = rowCounts[p][1][(2 * m - t) % m] % m;
  }

  // Pairs: for classes ci, cj and residues a, b, add class3[ci][a] * class2[cj][b] to
  // pairs[(ci*X^2 + cj*X) mod m][a*b mod m]. For fixed a, ci and cj the loop over b is done as a loop over
  // v = a*b mod m through byProduct: the same additions, grouped by their cell. Each (a, ci, cj) adds at
  // most 60 * 60 to a cell, so a cell stays below 61^3 * 3,600 = 817,131,600 < 2^31.
  for (std::int32_t a = 0; a < m; ++a) {
    for (std::int32_t cj = 0; cj < m; ++cj) {
      std::int32_t* gathered = s.byProduct[cj];
      std::fill(gathered, gathered + lanes, 0);
      for (std::int32_t b = 0; b < m; ++b) gathered[b * a % m] += s.class2[cj][b];
      for (std::int32_t v = 0; v < m; ++v) gathered[v] %= m;  // a = 0 gathers m counts into v = 0
    }
    for (std::int32_t ci = 0; ci < m; ++ci) {
      const std::int32_t rows = s.class3[ci][a];
      if (rows == 0) continue;
      std::int64_t pairClass = ci * x2 % m;
      for (std::int32_t cj = 0; cj < m; ++cj) {
        addScaled(s.pairs[pairClass], rows, s.byProduct[cj]);
        pairClass = (pairClass + x1) % m;
      }
    }
  }
  for (std::int32_t p = 0; p < m; ++p) {
    for (std::int32_t v = 0; v < m; ++v) work[p][1][v] = s.pairs[p][v] %= m;
  }

  // Triples: for a pair class P with residue y and a row of class ck with residue d in column 1, add
  // pairs[P][y] * class1 count to triples[(P + ck) mod m][(y - d) mod m]. For fixed P, y and ck the loop over
  // d runs as a loop over s = (y - d) mod m, reading class1 from t = m - y + s, where its residue is
  // (2m - t) mod m = (m + y - s) mod m = d. Lanes s >= m take further class1 entries and are never read; they
  // obey the same bound as the rest: each (P, y, ck) adds at most 60 * 60, below 61^3 * 3,600 in all.
  for (std::int32_t p = 0; p < m; ++p) {
    for (std::int32_t y = 0; y < m; ++y) {
      const std::int32_t pairsHere = s.pairs[p][y];
      if (pairsHere == 0) continue;
      std::int32_t tripleClass = p;
      for (std::int32_t ck = 0; ck < m; ++ck) {
        addScaled(s.triples[tripleClass], pairsHere, s.class1[ck] + (m - y));
        if (++tripleClass == m) tripleClass = 0;
      }
    }
  }

  // Weighted sum: the triples of position class q carry the weight (X^3 - pos) mod m = (x3 - q) mod m. Each
  // product is below 60^3 and there are at most 61^2 of them.
  std::int64_t sum = 0;
  for (std::int32_t q = 0; q < m; ++q) {
    const std::int64_t weight = (x3 + m - q) % m;
    for (std::int32_t v = 0; v < m; ++v) {
      work[q][2][v] = s.triples[q][v] %= m;
      sum += s.triples[q][v] * weight * v;
    }
  }
  return static_cast<std::int32_t>(sum % m * (x % m) % m);
}

}  // namespace

void addRunningSumPart(int rowCount, const RowCounts& counts, const PrimeTable& primes,
                       PositionHistogram& rowResidueCounts, PositionHistogram& rowResidueWork,
                       std::int32_t sumResidues[], const ModulusProgress& progress) {
  for (int u = 2; u < workingBound; ++u) {
    if (primes[u] < 1 || primes[u] > lanes)
      throw std::invalid_argument("addRunningSumPart: modulus out of range");
    if (counts.modulus(u) != primes[u])
      throw std::invalid_argument("addRunningSumPart: counts made for other moduli");
  }
  if (counts.keys() != CountKeys::rowClass)
    throw std::invalid_argument("addRunningSumPart: counts not keyed by row class");
  const std::int64_t x = std::clamp(rowCount, 0, table::rowCap);
  auto scratch = std::make_unique<Scratch>();
  for (int u = 2; u < workingBound; ++u) {
    const std::int32_t m = primes[u];
    progress(u);
    for (std::int32_t p = 0; p < m; ++p) {
      for (int c = 0; c < table::columns; ++c) {
        for (std::int32_t v = 0; v < m; ++v) {
          rowResidueCounts[p][c][v] = counts.count(u, c, p, v);
          rowResidueWork[p][c][v] = 0;
        }
      }
    }
    const std::int32_t part = runningSumResidue(m, x, rowResidueCounts, rowResidueWork, *scratch);
    sumResidues[u] = (sumResidues[u] + part) % m;
  }
}

}  // namespace residue

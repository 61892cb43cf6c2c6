/*
 * Computes Zaman's running-sum part modulo each working modulus from column sums alone.
 * runningSumResidue reduces the row count, X(X-1)/2 and the six sums into 0..m-1 and evaluates the
 * factored polynomial one term at a time. addRunningSumPartBySums applies it for each modulus
 * index 2..19.
 */
#include "residue/running_sum_by_sums.h"

#include <algorithm>
#include <stdexcept>

namespace residue {

namespace {

// Residues in 0..m-1, and their products reduced: every factor is below m < 2^31, so a product fits 64 bits.
class Residues {
 public:
  explicit Residues(std::int64_t m) : m_(m) {}
  // A 128-bit remainder keeps the sign of x, so m is added and the remainder taken again: -7
  // modulo 5 gives -2, then 3.
  std::int64_t of(__int128 x) const { return static_cast<std::int64_t>((x % m_ + m_) % m_); }
  std::int64_t times(std::int64_t a, std::int64_t b) const { return a * b % m_; }
  template <class... More>
  std::int64_t times(std::int64_t a, std::int64_t b, More... more) const {
    // Reduces left to right, so every intermediate is below m and a product of three or more
    // residues never leaves 64 bits.
    return times(times(a, b), more...);
  }

 private:
  std::int64_t m_;
};

}  // namespace

std::int32_t runningSumResidue(const ValueCounts& counts, int rowCount, std::int32_t m) {
  if (m < 1) throw std::invalid_argument("runningSumResidue: modulus not positive");
  const std::int64_t rows = std::clamp(rowCount, 0, table::rowCap);
  const Residues r(m);
  const std::int64_t x = r.of(rows);
  // A rowCount of 0 or less clamps to 0 and gives 0 * -1 / 2 = 0; X = 4 gives 6.
  const std::int64_t i = r.of(rows * (rows - 1) / 2);  // X(X-1)/2 < 2^41 for X up to rowCap
  const std::int64_t sa = r.of(counts.sums[3]), sb = r.of(counts.sums[2]), sc = r.of(counts.sums[1]);
  const std::int64_t wa = r.of(counts.indexSums[3]), wb = r.of(counts.indexSums[2]);
  const std::int64_t wc = r.of(counts.indexSums[1]);
  const std::int64_t x2 = r.times(x, x), x3 = r.times(x2, x), x4 = r.times(x3, x), x5 = r.times(x4, x);
  // Each term below m; the four subtracted ones are added as m minus their residue.
  const std::int64_t sum = r.times(x4, sa, sb) + (m - r.times(x3, wa, sb)) + (m - r.times(x2, sa, wb)) +
                           (m - r.times(i, sa, sb)) + (m - r.times(x5, sc)) + r.times(x3, i, sc) +
                           r.times(x2, i, sc) + r.times(x2, wc);
  // Each of the eight terms is at most m, so their sum stays far inside 64 bits; the final factor
  // X turns R/X into R.
  return static_cast<std::int32_t>(r.times(x, sum % m));
}

void addRunningSumPartBySums(const ValueCounts& counts, int rowCount, const PrimeTable& primes,
                             std::int32_t sumResidues[], const ModulusProgress& progress) {
  for (int u = 2; u < workingBound; ++u) {
    // All moduli are checked first, so a bad one throws before any progress call or any change to
    // sumResidues.
    if (primes[u] < 1) throw std::invalid_argument("addRunningSumPartBySums: modulus not positive");
  }
  for (int u = 2; u < workingBound; ++u) {
    progress(u);
    const std::int32_t m = primes[u];
    // An entry that enters in 0..m-1 stays there.
    sumResidues[u] = static_cast<std::int32_t>(
        (std::int64_t{sumResidues[u]} + runningSumResidue(counts, rowCount, m)) % m);
  }
}

}  // namespace residue

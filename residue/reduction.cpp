#include "residue/reduction.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "residue/row_shares.h"
#include "residue/vector_clones.h"

namespace residue {

namespace {

// The moduli of a built modulus table, known at compile time so that each remainder becomes a
// multiply-shift the compiler can vectorise. A table that differs is served by plain division.
constexpr std::int32_t builtPrimes[workingBound] = {0,  0,  2,  3,  5,  7,  11, 13, 17, 19,
                                                    23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

constexpr int blockRows = 2048;  // rows per pass: their columns and residues stay in the L1 cache
constexpr int minRowsPerThread = 1 << 16;

template <std::uint32_t P>
struct FixedDivisor {
  static constexpr std::uint32_t p = P;
};
struct RuntimeDivisor {
  std::uint32_t p;
};

// x mod p in 0..p-1 for every 32-bit x, without a signed remainder: u = x + 2^31 is the same value moved into
// 0..2^32-1, so x mod p = (u mod p + (p - 2^31 mod p)) mod p, and both terms lie below p.
template <class Divisor>
[[gnu::always_inline]] inline std::int32_t residueOf(std::int32_t x, Divisor d) {
  const std::uint32_t back = (d.p - (std::uint32_t{1} << 31) % d.p) % d.p;
  const std::uint32_t u = static_cast<std::uint32_t>(x) ^ 0x8000'0000u;
  const std::uint32_t r = u % d.p + back;
  return static_cast<std::int32_t>(r >= d.p ? r - d.p : r);
}

// One block of rows, already split into its four columns.
struct BlockScratch {
  alignas(64) std::int32_t values[table::columns][blockRows];
};

// The residues of one block for one modulus go to `out`.
template <class Divisor>
[[gnu::always_inline]] inline void reduceBlock(Divisor d, const BlockScratch& s, int n,
                                               std::int32_t* const out[table::columns]) {
  for (int c = 0; c < table::columns; ++c) {
    const std::int32_t* __restrict in = s.values[c];
    std::int32_t* __restrict residues = out[c];
    for (int k = 0; k < n; ++k) residues[k] = residueOf(in[k], d);
  }
}

struct ReductionJob {
  const table::ValueTable& mekan;
  const PrimeTable& primes;
  ResidueTable& residues;
};

// Rows rowBegin..rowEnd-1, in blocks: each block's columns are gathered once and then reduced for every
// modulus in turn, which keeps the table's rows in the cache across all 18 moduli. `s` is the share's own
// scratch, made before any thread starts so that the work itself cannot fail.
CALVORA_VECTOR_CLONES void reduceRowRange(const ReductionJob& job, BlockScratch& s, int rowBegin,
                                          int rowEnd) noexcept {
  for (int first = rowBegin; first < rowEnd; first += blockRows) {
    const int n = std::min(blockRows, rowEnd - first);
    for (int k = 0; k < n; ++k) {
      for (int c = 0; c < table::columns; ++c) s.values[c][k] = job.mekan[first + k][c];
    }
    for (int i = 2; i < workingBound; ++i) {
      std::int32_t* out[table::columns];
      for (int c = 0; c < table::columns; ++c) out[c] = job.residues.column(i, c) + first;
      const auto p = static_cast<std::uint32_t>(job.primes[i]);
      if (p != static_cast<std::uint32_t>(builtPrimes[i])) {
        reduceBlock(RuntimeDivisor{p}, s, n, out);
        continue;
      }
      switch (i) {
#define CALVORA_FIXED(index)                                    \
  case index:                                                   \
    reduceBlock(FixedDivisor<builtPrimes[index]>{}, s, n, out); \
    break;
        CALVORA_FIXED(2)
        CALVORA_FIXED(3)
        CALVORA_FIXED(4)
        CALVORA_FIXED(5)
        CALVORA_FIXED(6)
        CALVORA_FIXED(7)
        CALVORA_FIXED(8)
        CALVORA_FIXED(9)
        CALVORA_FIXED(10)
        CALVORA_FIXED(11)
        CALVORA_FIXED(12)
        CALVORA_FIXED(13)
        CALVORA_FIXED(14)
        CALVORA_FIXED(15)
        CALVORA_FIXED(16)
        CALVORA_FIXED(17)
        CALVORA_FIXED(18)
        CALVORA_FIXED(19)
#undef CALVORA_FIXED
      }
    }
  }
}

void checkPrimes(const PrimeTable& primes) {
  for (int i = 2; i < workingBound; ++i) {
    if (primes[i] < 1)
      throw std::invalid_argument("reduceRows: primes[" + std::to_string(i) + "] is not positive");
  }
}

}  // namespace

void reduceRows(const table::ValueTable& mekan, int rowCount, const PrimeTable& primes,
                ResidueTable& residues) {
  checkPrimes(primes);
  const int rows = std::min(rowCount, table::rowCap);
  if (rows <= 0) return;
  const int shares = shareCount(rows, minRowsPerThread);
  auto bound = [&](int share) { return shareStart(rows, blockRows, shares, share); };
  std::vector<std::unique_ptr<BlockScratch>> scratch(shares);
  for (auto& part : scratch) part = std::make_unique<BlockScratch>();
  const ReductionJob job{mekan, primes, residues};
  runShares(shares, [&](int share) { reduceRowRange(job, *scratch[share], bound(share), bound(share + 1)); });
}

}  // namespace residue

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

constexpr int blockRows = 2048;  // rows per pass: their columns, residues and indices stay in the L1 cache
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

// One block of rows, already split into its four columns, for one modulus: the residues go to `out`, and
// when counting, row k of the block also counts in cells[k % 2][c], at its row class and residue, or for
// the second column of a pair at the two columns' residues. Alternate rows count in two copies, so that an
// increment seldom waits for the one just before it to be stored.
struct BlockScratch {
  alignas(64) std::int32_t values[table::columns][blockRows];
  alignas(64) std::int32_t classBase[blockRows];
  alignas(64) std::int32_t index[blockRows];
};

template <class Divisor>
[[gnu::always_inline]] inline void reduceBlock(Divisor d, BlockScratch& s, int n, std::uint32_t firstRow,
                                               CountKeys keys, std::int32_t* const out[table::columns],
                                               std::int32_t* const cells[2][table::columns]) {
  const bool counting = cells[0][0] != nullptr;
  const bool byClass = counting && keys == CountKeys::rowClass;
  if (byClass) {
    for (int k = 0; k < n; ++k) s.classBase[k] = static_cast<std::int32_t>((firstRow + k) % d.p * d.p);
  }
  for (int c = 0; c < table::columns; ++c) {
    const std::int32_t* __restrict in = s.values[c];
    std::int32_t* __restrict residues = out[c];
    std::int32_t* __restrict index = s.index;
    if (!counting || (!byClass && c % 2 == 0)) {
      for (int k = 0; k < n; ++k) residues[k] = residueOf(in[k], d);
      continue;
    }
    if (byClass) {
      const std::int32_t* __restrict classBase = s.classBase;
      for (int k = 0; k < n; ++k) {
        const std::int32_t r = residueOf(in[k], d);
        residues[k] = r;
        index[k] = classBase[k] + r;
      }
    } else {
      const std::int32_t* __restrict first = out[c - 1];
      const auto p = static_cast<std::int32_t>(d.p);
      for (int k = 0; k < n; ++k) {
        const std::int32_t r = residueOf(in[k], d);
        residues[k] = r;
        index[k] = first[k] * p + r;
      }
    }
    std::int32_t* even = cells[0][c];
    std::int32_t* odd = cells[1][c];
    int k = 0;
    for (; k + 1 < n; k += 2) {
      ++even[index[k]];
      ++odd[index[k + 1]];
    }
    if (k < n) ++even[index[k]];
  }
}

struct ReductionJob {
  const table::ValueTable& mekan;
  const PrimeTable& primes;
  ResidueTable& residues;
};

// What one share of the rows works in, made before any thread starts so that the work itself cannot fail.
struct Part {
  std::unique_ptr<BlockScratch> scratch = std::make_unique<BlockScratch>();
  std::unique_ptr<RowCounts> even, odd;  // the two copies counted into, when counting
};

// Rows rowBegin..rowEnd-1, in blocks: each block's columns are gathered once and then reduced for every
// modulus in turn, which keeps the table's rows in the cache across all 18 moduli. When the part counts, its
// rows are added to its two copies as their keys say.
CALVORA_VECTOR_CLONES void reduceRowRange(const ReductionJob& job, Part& part, int rowBegin,
                                          int rowEnd) noexcept {
  BlockScratch& s = *part.scratch;
  const bool counting = part.even != nullptr;
  const CountKeys keys = counting ? part.even->keys() : CountKeys::rowClass;
  const auto slot = [keys](int c) { return keys == CountKeys::rowClass ? c : c / 2; };
  for (int first = rowBegin; first < rowEnd; first += blockRows) {
    const int n = std::min(blockRows, rowEnd - first);
    for (int k = 0; k < n; ++k) {
      for (int c = 0; c < table::columns; ++c) s.values[c][k] = job.mekan[first + k][c];
    }
    for (int i = 2; i < workingBound; ++i) {
      std::int32_t* out[table::columns];
      std::int32_t* cells[2][table::columns];
      for (int c = 0; c < table::columns; ++c) {
        out[c] = job.residues.column(i, c) + first;
        cells[0][c] = counting ? part.even->cells(i, slot(c)) : nullptr;
        cells[1][c] = counting ? part.odd->cells(i, slot(c)) : nullptr;
      }
      const auto p = static_cast<std::uint32_t>(job.primes[i]);
      if (p != static_cast<std::uint32_t>(builtPrimes[i])) {
        reduceBlock(RuntimeDivisor{p}, s, n, first, keys, out, cells);
        continue;
      }
      switch (i) {
#define CALVORA_FIXED(index)                                                        \
  case index:                                                                       \
    reduceBlock(FixedDivisor<builtPrimes[index]>{}, s, n, first, keys, out, cells); \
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

// Shares the rows out among the cores in whole blocks; each share counts into copies of its own, all added
// into `counts` once every share is done.
void reduceShared(const ReductionJob& job, int rowCount, RowCounts* counts) {
  const int rows = std::min(rowCount, table::rowCap);
  if (rows <= 0) return;
  const int shares = shareCount(rows, minRowsPerThread);
  auto bound = [&](int share) { return shareStart(rows, blockRows, shares, share); };

  std::vector<Part> parts(shares);
  if (counts != nullptr) {
    for (Part& part : parts) {
      part.even = std::make_unique<RowCounts>(job.primes, counts->keys());
      part.odd = std::make_unique<RowCounts>(job.primes, counts->keys());
    }
  }
  runShares(shares, [&](int share) { reduceRowRange(job, parts[share], bound(share), bound(share + 1)); });
  if (counts != nullptr) {
    for (const Part& part : parts) {
      *counts += *part.even;
      *counts += *part.odd;
    }
  }
}

}  // namespace

void reduceRows(const table::ValueTable& mekan, int rowCount, const PrimeTable& primes,
                ResidueTable& residues) {
  checkPrimes(primes);
  reduceShared({mekan, primes, residues}, rowCount, nullptr);
}

void reduceAndCountRows(const table::ValueTable& mekan, int rowCount, const PrimeTable& primes,
                        ResidueTable& residues, RowCounts& counts) {
  checkPrimes(primes);
  for (int i = 2; i < workingBound; ++i) {
    if (counts.modulus(i) != primes[i])
      throw std::invalid_argument("reduceAndCountRows: counts made for other moduli");
  }
  counts.clear();
  reduceShared({mekan, primes, residues}, rowCount, &counts);
}

}  // namespace residue

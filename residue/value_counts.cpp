#include "residue/value_counts.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "memory/large_blocks.h"
#include "residue/row_shares.h"
#include "residue/vector_clones.h"

namespace residue {

namespace {

using table::columns;

// The working moduli by modulus index, known at compile time so that every remainder becomes a
// multiply-shift the compiler can vectorise.
constexpr std::uint32_t workingModuli[workingBound] = {0,  0,  2,  3,  5,  7,  11, 13, 17, 19,
                                                       23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

// The moduli counted together. A value is counted once per group, at its residue modulo the product of the
// group's moduli, and the counts of each modulus are summed from those cells afterwards: 7 remainders and 7
// increments a value instead of 18. The cells of all groups (40,020 a column) stay in the core's own cache.
struct Group {
  int first, end;  // the modulus indices first..end-1
};
constexpr Group groups[] = {{2, 8}, {8, 10}, {10, 12}, {12, 14}, {14, 16}, {16, 18}, {18, 20}};
constexpr std::size_t groupCount = std::size(groups);

constexpr std::uint32_t groupModulus(std::size_t g) {
  std::uint32_t product = 1;
  for (int i = groups[g].first; i < groups[g].end; ++i) product *= workingModuli[i];
  return product;
}
constexpr std::size_t groupOffset(std::size_t g) {
  std::size_t offset = 0;
  for (std::size_t k = 0; k < g; ++k) offset += groupModulus(k);
  return offset;
}
constexpr std::size_t groupCells = groupOffset(groupCount);
static_assert(groupModulus(0) == 2 * 3 * 5 * 7 * 11 * 13 && groupCells == 40'020);
static_assert(groups[0].first == 2 && groups[groupCount - 1].end == workingBound);

constexpr int blockRows = 2048;  // rows per pass: their values and cell indices stay in the L1 cache
constexpr int minRowsPerShare = 1 << 16;

// A value x is counted at u mod n, u = x + 2^31 (0..2^32-1, so that an unsigned remainder serves). For a
// modulus p dividing n, x mod p = (u mod n + shift(p)) mod p, shift(p) being -2^31 mod p.
constexpr std::uint32_t shift(std::uint32_t p) {
  return (p - (std::uint32_t{1} << 31) % p) % p;
}

// The cells one share counts into, in two copies: alternate rows count in alternate copies, so that an
// increment seldom waits for the one just before it to the same cell. A cell counts at most 2^21 rows.
struct ShareCells {
  alignas(64) std::uint32_t cells[2][columns][groupCells];
};

// One block of rows, split into its four columns, and the cell indices of one column and group.
struct BlockScratch {
  alignas(64) std::int32_t values[columns][blockRows];
  alignas(64) std::uint32_t index[blockRows];
};

template <std::size_t g>
[[gnu::always_inline]] inline void countGroup(const std::int32_t* __restrict values, int n,
                                              std::uint32_t* __restrict index, std::uint32_t* even,
                                              std::uint32_t* odd) {
  constexpr std::uint32_t modulus = groupModulus(g);
  for (int k = 0; k < n; ++k) index[k] = (static_cast<std::uint32_t>(values[k]) ^ 0x8000'0000u) % modulus;
  int k = 0;
  for (; k + 1 < n; k += 2) {
    ++even[index[k]];
    ++odd[index[k + 1]];
  }
  if (k < n) ++even[index[k]];
}

template <std::size_t... g>
[[gnu::always_inline]] inline void countBlock(BlockScratch& s, int n, ShareCells& share,
                                              std::index_sequence<g...>) {
  for (int c = 0; c < columns; ++c) {
    (countGroup<g>(s.values[c], n, s.index, share.cells[0][c] + groupOffset(g),
                   share.cells[1][c] + groupOffset(g)),
     ...);
  }
}

// counts[v] += the cells of both copies, of a group of modulus n, whose index k has (k + shift(p)) mod p = v.
template <std::uint32_t n, std::uint32_t p>
void foldModulus(const std::uint32_t* even, const std::uint32_t* odd, std::int32_t* counts) {
  std::uint32_t sums[p] = {};
  for (std::uint32_t row = 0; row < n; row += p) {
    for (std::uint32_t j = 0; j < p; ++j) sums[j] += even[row + j] + odd[row + j];
  }
  for (std::uint32_t j = 0; j < p; ++j) counts[(j + shift(p)) % p] += static_cast<std::int32_t>(sums[j]);
}

template <std::size_t g, std::size_t... k>
void foldGroup(const ShareCells& share, int c, ValueCounts& out, std::index_sequence<k...>) {
  constexpr int first = groups[g].first;
  (foldModulus<groupModulus(g), workingModuli[first + k]>(
       share.cells[0][c] + groupOffset(g), share.cells[1][c] + groupOffset(g), out.counts[c][first + k]),
   ...);
}

template <std::size_t... g>
void foldShare(const ShareCells& share, ValueCounts& out, std::index_sequence<g...>) {
  for (int c = 0; c < columns; ++c) {
    (foldGroup<g>(share, c, out, std::make_index_sequence<groups[g].end - groups[g].first>{}), ...);
  }
}

// Rows rowBegin..rowEnd-1 into the share's cells, cleared here, then folded into `out` (zero at the start).
CALVORA_VECTOR_CLONES void countRowRange(const table::ValueTable& mekan, int rowBegin, int rowEnd,
                                         ShareCells& share, ValueCounts& out) noexcept {
  std::fill_n(&share.cells[0][0][0], sizeof share.cells / sizeof(std::uint32_t), 0u);
  BlockScratch s;
  for (int first = rowBegin; first < rowEnd; first += blockRows) {
    const int n = std::min(blockRows, rowEnd - first);
    for (int k = 0; k < n; ++k) {
      for (int c = 0; c < columns; ++c) s.values[c][k] = mekan[first + k][c];
    }
    // Sums within a block stay below 2^11 * 2^31 and 2^22 * 2^31: 64 bits hold them.
    for (int c = 0; c < columns; ++c) {
      std::int64_t sum = 0, weighted = 0;
      for (int k = 0; k < n; ++k) {
        sum += s.values[c][k];
        weighted += std::int64_t{k} * s.values[c][k];
      }
      out.sums[c] += sum;
      out.indexSums[c] += __int128{first} * sum + weighted;
    }
    countBlock(s, n, share, std::make_index_sequence<groupCount>{});
  }
  foldShare(share, out, std::make_index_sequence<groupCount>{});
}

struct UnmapCells {
  std::size_t shares;
  void operator()(ShareCells* cells) const noexcept { unmapAlignedBlock(cells, shares * sizeof(ShareCells)); }
};
using CellBlock = std::unique_ptr<ShareCells[], UnmapCells>;

// The cells of the last count, kept for the next one: mapped afresh, they would cost a page fault per page
// (or the clearing of a huge page by the system) at every count, a tenth of its time or more.
class CellCache {
 public:
  // Cells for at least `shares` shares, with whatever they hold.
  CellBlock take(std::size_t shares) {
    {
      const std::lock_guard lock(mutex_);
      if (kept_ && kept_.get_deleter().shares >= shares) return std::move(kept_);
    }
    const std::size_t bytes = shares * sizeof(ShareCells);
    CellBlock block(static_cast<ShareCells*>(mapAlignedBlock(bytes)), UnmapCells{shares});
    adviseLargePages(block.get(), bytes);  // a few page faults on first use, not hundreds
    return block;
  }
  void give(CellBlock block) {
    const std::lock_guard lock(mutex_);
    if (!kept_ || kept_.get_deleter().shares < block.get_deleter().shares) std::swap(kept_, block);
  }

 private:
  std::mutex mutex_;
  CellBlock kept_;
};

CellCache& cellCache() {
  static CellCache cache;
  return cache;
}

}  // namespace

ValueCounts countValues(const table::ValueTable& mekan, int rowCount, const PrimeTable& primes) {
  for (int i = 2; i < workingBound; ++i) {
    if (primes[i] != static_cast<std::int32_t>(workingModuli[i]))
      throw std::invalid_argument("countValues: not the working moduli of a built modulus table");
  }
  ValueCounts total{};
  const int rows = std::min(rowCount, table::rowCap);
  if (rows <= 0) return total;
  const int shares = shareCount(rows, minRowsPerShare);
  CellBlock cells = cellCache().take(static_cast<std::size_t>(shares));
  std::vector<ValueCounts> parts(static_cast<std::size_t>(shares));
  runShares(shares, [&](int share) {
    countRowRange(mekan, shareStart(rows, blockRows, shares, share),
                  shareStart(rows, blockRows, shares, share + 1), cells[share], parts[share]);
  });
  cellCache().give(std::move(cells));
  for (const ValueCounts& part : parts) {
    for (int c = 0; c < columns; ++c) {
      for (int i = 2; i < workingBound; ++i) {
        for (int v = 0; v < countLanes; ++v) total.counts[c][i][v] += part.counts[c][i][v];
      }
      total.sums[c] += part.sums[c];
      total.indexSums[c] += part.indexSums[c];
    }
  }
  return total;
}

void storeValueCounts(const ValueCounts& counts, ResidueHistogram& residueCounts) {
  for (int i = 2; i < workingBound; ++i) {
    for (int c = 0; c < columns; ++c) {
      for (std::uint32_t v = 0; v < workingModuli[i]; ++v) residueCounts[v][c][i] = counts.counts[c][i][v];
    }
  }
}

}  // namespace residue

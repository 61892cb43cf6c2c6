// The reduction step and the residue histograms counted in the same pass.
#include "residue/histogram.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "residue/modulus_tables.h"
#include "residue/reduction.h"
#include "window/engine_arrays.h"

namespace {

using table::columns;

// Debug and sanitizer builds leave out the largest of the shared-rows cases.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int sharedRowCounts[] = {2047, 2049, 131'073, 300'001};
#else
// Slower builds drop the 300'001-row case.
constexpr int sharedRowCounts[] = {2047, 2049, 131'073};
#endif

// Plain modulo for positive p. C++ % keeps the sign of value, so -7 % 5 = -2, then adding 5 and
// taking % 5 again gives 3. The int64 parameter keeps value % p + p from overflowing near
// INT32_MIN.
std::int32_t reference(std::int64_t value, std::int32_t p) {
  return static_cast<std::int32_t>((value % p + p) % p);
}

class ReductionTest : public testing::Test {
 protected:
  // One set of arrays is shared by the whole suite. Tests leave data in it, so each test writes
  // the rows it reads before checking them.
  static void SetUpTestSuite() {
    // release() hands ownership to arrays_, and TearDownTestSuite frees it with the same
    // UnmapDeleter.
    arrays_ = window::allocateEngineArrays().release();
    residue::buildPrimeTable(arrays_->residue.primes);
  }
  static void TearDownTestSuite() { window::UnmapDeleter()(arrays_); }

  // Every residue of rows 0..rowCount-1 against plain arithmetic, and the counts against counts made from
  // those residues row by row.
  void expectReduced(int rowCount, const residue::PrimeTable& moduli, const residue::RowCounts* counts) {
    // The residue table is indexed by row, column and modulus index. Each index from 2 up to
    // workingBound is compared against plain arithmetic.
    for (int i = 2; i < residue::workingBound; ++i) {
      for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rowCount; ++r) {
          // FAIL returns from expectReduced, so a broken reduction reports its first wrong entry
          // instead of every one.
          if (residues.at(r, c, i) == reference(mekan[r][c], moduli[i])) continue;
          FAIL() << "row " << r << ", column " << c << ", modulus " << moduli[i] << ", value " << mekan[r][c]
                 << ": " << residues.at(r, c, i);
        }
      }
    }
    // A null counts pointer means only residues were written, as reduceRows does.
    if (counts == nullptr) return;
    const bool byClass = counts->keys() == residue::CountKeys::rowClass;
    residue::RowCounts expected(moduli, counts->keys());
    for (int i = 2; i < residue::workingBound; ++i) {
      const std::int32_t m = moduli[i];
      for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columns; ++c) {
          // With rowClass keys each column has its own histogram, keyed k = (r % m) * m + residue.
          // For example, m = 3, row 4 and residue 2 give 1 * 3 + 2 = 5.
          if (byClass) ++expected.cells(i, c)[r % m * m + residues.at(r, c, i)];
          // With columnPairs keys, columns 0 and 1 and columns 2 and 3 form slots 0 and 1. The
          // even column's residue is the high key: k = residue(c - 1) * m + residue(c).
          if (!byClass && c % 2 == 1)
            ++expected.cells(i, c / 2)[residues.at(r, c - 1, i) * m + residues.at(r, c, i)];
        }
      }
      // Four slots under rowClass (one per column), two under columnPairs (one per pair).
      for (int slot = 0; slot < (byClass ? 4 : 2); ++slot) {
        for (int k = 0; k < m * m; ++k) {
          if (counts->cells(i, slot)[k] == expected.cells(i, slot)[k]) continue;
          // k / m and k % m recover the two keys of the failing cell.
          FAIL() << "modulus " << m << ", slot " << slot << ", keys " << k / m << ", " << k % m << ": "
                 << counts->cells(i, slot)[k] << " instead of " << expected.cells(i, slot)[k];
        }
      }
      // The per-column totals of rowsWithResidue are checked in both layouts.
      for (int c = 0; c < columns; ++c) {
        for (std::int32_t v = 0; v < m; ++v) {
          std::int32_t rows = 0;
          for (int r = 0; r < rowCount; ++r) rows += residues.at(r, c, i) == v;
          ASSERT_EQ(counts->rowsWithResidue(i, c, v), rows)
              << "modulus " << m << ", column " << c << ", residue " << v;
        }
      }
    }
  }

  static window::EngineArrays* arrays_;
  // These references are bound when each fixture is constructed, which happens after
  // SetUpTestSuite has set arrays_.
  table::ValueTable& mekan = arrays_->mekan;
  residue::ResidueTable& residues = arrays_->residue.residues;
  const residue::PrimeTable& primes = arrays_->residue.primes;
};
window::EngineArrays* ReductionTest::arrays_ = nullptr;

TEST_F(ReductionTest, EdgeValuesAndCountsOfAFewRows) {
  // clang-format off
  const std::int32_t rows[][columns] = {
    {0, 1, -1, -7},                    // -7 mod 5 = 3
    {INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1},
    {61, -61, 2 * 3 * 5 * 7 * 11 * 13, -(59 * 61)},  // multiples of moduli give 0
    {60, -60, 1'000'000'007, -1'000'000'007},
    {5, 6, 7, 8},
  };
  // clang-format on
  const int rowCount = static_cast<int>(std::size(rows));
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < columns; ++c) mekan[r][c] = rows[r][c];
  }
  // Entries the step must leave alone: the next row, and the modulus indices outside 2..19.
  mekan[rowCount][0] = 12;
  residues[rowCount][0][2] = 77;
  residues[0][0][20] = 78;
  residues[0][3][1] = 79;
  // Both layouts run over the same rows. The second call rewrites the residues from the same
  // values, so the checks after it hold for both.
  residue::RowCounts pairs(primes, residue::CountKeys::columnPairs);
  residue::reduceAndCountRows(mekan, rowCount, primes, residues, pairs);
  expectReduced(rowCount, primes, &pairs);
  residue::RowCounts counts(primes, residue::CountKeys::rowClass);
  residue::reduceAndCountRows(mekan, rowCount, primes, residues, counts);
  expectReduced(rowCount, primes, &counts);
  // Row 0, column 3 holds -7, and index 4 is the modulus 5 here.
  EXPECT_EQ(residues[0][3][4], 3);
  // Index 19 is the modulus 61. INT32_MIN checks the sign handling at the low end.
  EXPECT_EQ(residues[1][0][19], reference(INT32_MIN, 61));
  EXPECT_EQ(residues[rowCount][0][2], 77);
  EXPECT_EQ(residues[0][0][20], 78);
  EXPECT_EQ(residues[0][3][1], 79);
  EXPECT_EQ(counts.rowsWithResidue(19, 0, 0), 2);  // 0 and 61
}

TEST_F(ReductionTest, RowsSharedAmongCoresGiveTheSameResiduesAndCounts) {
  // Row counts around the block and core boundaries, with full 32-bit values and with a few values only.
  const unsigned seed = 20251217;
  std::mt19937 random(seed);
  for (std::size_t n = 0; n < std::size(sharedRowCounts); ++n) {
    const int rowCount = sharedRowCounts[n];
    // Odd-numbered cases use only the values -3..3, so most residues repeat and histogram cells
    // grow large.
    const bool narrow = n % 2 == 1;
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        mekan[r][c] =
            narrow ? static_cast<std::int32_t>(random() % 7) - 3 : static_cast<std::int32_t>(random());
      }
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", rows " + std::to_string(rowCount));
    for (const auto keys : {residue::CountKeys::rowClass, residue::CountKeys::columnPairs}) {
      residue::RowCounts counts(primes, keys);
      residue::reduceAndCountRows(mekan, rowCount, primes, residues, counts);
      expectReduced(rowCount, primes, &counts);
    }
    // reduceRows alone must give the same residues as the counting pass.
    residue::reduceRows(mekan, rowCount, primes, residues);
    expectReduced(rowCount, primes, nullptr);
  }
}

TEST_F(ReductionTest, AModulusTableOfOtherValuesIsServedToo) {
  // A modulus table other than the built primes checks that reduction and counting read the moduli
  // they are given.
  residue::PrimeTable other = primes;
  // A modulus of 1 makes every residue 0 and gives a single-cell histogram.
  other[2] = 1;
  other[7] = 14;
  // 199 is accepted here, while 201 is refused in MismatchedCountsOrModuliAreRefused.
  other[19] = 199;
  std::mt19937 random(7);
  const int rowCount = 5000;
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < columns; ++c) mekan[r][c] = static_cast<std::int32_t>(random());
  }
  for (const auto keys : {residue::CountKeys::rowClass, residue::CountKeys::columnPairs}) {
    residue::RowCounts counts(other, keys);
    residue::reduceAndCountRows(mekan, rowCount, other, residues, counts);
    expectReduced(rowCount, other, &counts);
  }
}

TEST_F(ReductionTest, RowCountsOutsideTheRangeReduceNothingOrStopAtTheCap) {
  mekan[0][1] = 5;
  residues[0][1][2] = 9;
  residue::RowCounts counts(primes, residue::CountKeys::rowClass);
  // Zero and negative counts, down to INT32_MIN, reduce nothing. The planted 9 stays, and the odd
  // value 5 is not counted under modulus 2.
  for (const int rowCount : {0, -1, INT32_MIN}) {
    residue::reduceAndCountRows(mekan, rowCount, primes, residues, counts);
    EXPECT_EQ(residues[0][1][2], 9) << rowCount;
    EXPECT_EQ(counts.rowsWithResidue(2, 1, 1), 0) << rowCount;
  }
  // Row rowCap exists in the table, so an entry just past the cap can be planted and checked.
  mekan[table::rowCap][0] = 5;
  residues[table::rowCap][0][4] = 9;
  // INT32_MAX rows stop at rowCap: the last row within the cap is reduced and the one after it
  // keeps 9.
  residue::reduceRows(mekan, INT32_MAX, primes, residues);
  EXPECT_EQ(residues[table::rowCap - 1][0][4], reference(mekan[table::rowCap - 1][0], 5));
  EXPECT_EQ(residues[table::rowCap][0][4], 9);
}

TEST_F(ReductionTest, MismatchedCountsOrModuliAreRefused) {
  residue::PrimeTable other = primes;
  other[19] = 67;
  // These counts are built for a table that differs from primes at index 19, so passing primes
  // with them is refused.
  residue::RowCounts counts(other, residue::CountKeys::rowClass);
  EXPECT_THROW(residue::reduceAndCountRows(mekan, 10, primes, residues, counts), std::invalid_argument);
  // A zero modulus is refused by reduceRows.
  other[19] = 0;
  EXPECT_THROW(residue::reduceRows(mekan, 10, other, residues), std::invalid_argument);
  other[19] = 201;
  EXPECT_THROW(residue::RowCounts(other, residue::CountKeys::rowClass), std::invalid_argument);
  residue::RowCounts pairs(primes, residue::CountKeys::columnPairs);
  // countRowClasses takes only rowClass counts, so columnPairs counts are refused.
  EXPECT_THROW(residue::countRowClasses(residues, 10, pairs), std::invalid_argument);
}

TEST(ResidueCounts, StoredAsTotalsOverClassesAndClearedOnlyWhereUsed) {
  auto arrays = window::allocateEngineArrays();
  residue::buildPrimeTable(arrays->residue.primes);
  // This histogram is indexed by residue, column and modulus index, the same layout the window
  // tests use.
  residue::ResidueHistogram& counts = arrays->residue.residueCounts;
  counts[60][1][19] = 5;  // inside the cleared part (v < 61)
  counts[61][1][19] = 6;  // v at the modulus
  counts[2][1][2] = 7;    // v at the modulus
  counts[0][0][20] = 8;   // index outside 2..19
  residue::clearResidueCounts(arrays->residue.primes, counts);
  EXPECT_EQ(counts[60][1][19], 0);
  EXPECT_EQ(counts[61][1][19], 6);
  EXPECT_EQ(counts[2][1][2], 7);
  EXPECT_EQ(counts[0][0][20], 8);

  // Row 2 has -1, 61 and 122 under modulus 61, giving residues 60, 0 and 0.
  const std::int32_t rows[][columns] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-1, 61, 122, 0}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < columns; ++c) arrays->mekan[r][c] = rows[r][c];
  }
  residue::RowCounts pairs(arrays->residue.primes, residue::CountKeys::columnPairs);
  residue::reduceAndCountRows(arrays->mekan, 3, arrays->residue.primes, arrays->residue.residues, pairs);
  // The stored values are per-column totals over all residues, whichever key layout the counts
  // were gathered in.
  residue::storeResidueCounts(pairs, counts);
  EXPECT_EQ(counts[0][1][19], 1);   // 61
  EXPECT_EQ(counts[2][1][19], 1);   // 2
  EXPECT_EQ(counts[60][0][19], 1);  // -1
  EXPECT_EQ(counts[1][0][2], 3);    // 1, 5 and -1 are odd
  // Column 3 holds 4, 8 and 0, all even.
  EXPECT_EQ(counts[0][3][2], 3);
  EXPECT_EQ(counts[1][3][2], 0);
  // The entry at the modulus itself is neither cleared nor overwritten, so it keeps the 6 planted
  // before clearResidueCounts.
  EXPECT_EQ(counts[61][1][19], 6);
}

}  // namespace

// The reduction step, and the clearing of the residue histograms.
#include "residue/reduction.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "residue/histogram.h"
#include "residue/modulus_tables.h"
#include "tests/residue_test_arrays.h"

namespace {

using table::columns;

// Debug and sanitizer builds leave out the largest of the shared-rows cases.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int sharedRowCounts[] = {2047, 2049, 131'073, 300'001};
#else
constexpr int sharedRowCounts[] = {2047, 2049, 131'073};
#endif

// Gives the residue in 0..p-1 for negative values as well. % keeps the dividend's sign, so -7 % 5
// is -2, and adding 5 before the second % gives 3. The 64-bit arithmetic keeps remainder + p from
// overflowing.
std::int32_t reference(std::int64_t value, std::int32_t p) {
  return static_cast<std::int32_t>((value % p + p) % p);
}

// The arrays are mapped and the prime table built once for the whole suite. Tests overwrite the
// shared mekan and residues, so each test writes every row it checks before reducing.
class ReductionTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // release() moves the mapping into the raw pointer, which TearDownTestSuite unmaps.
    arrays_ = mapZeroed<ResidueTestArrays>().release();
    residue::buildPrimeTable(arrays_->residue.primes);
  }
  static void TearDownTestSuite() { UnmapBlock<ResidueTestArrays>()(arrays_); }

  // Every residue of rows 0..rowCount-1 against plain arithmetic.
  void expectReduced(int rowCount, const residue::PrimeTable& moduli) {
    // Only indices from 2 up to residue::workingBound are checked: the entries the step writes.
    for (int i = 2; i < residue::workingBound; ++i) {
      for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rowCount; ++r) {
          if (residues.at(r, c, i) == reference(mekan[r][c], moduli[i])) continue;
          // FAIL() returns from this helper, so a bad reduction is reported once rather than for
          // every entry.
          FAIL() << "row " << r << ", column " << c << ", modulus " << moduli[i] << ", value " << mekan[r][c]
                 << ": " << residues.at(r, c, i);
        }
      }
    }
  }

  static ResidueTestArrays* arrays_;
  table::ValueTable& mekan = arrays_->mekan;
  residue::ResidueTable& residues = arrays_->residue.residues;
  const residue::PrimeTable& primes = arrays_->residue.primes;
};
ResidueTestArrays* ReductionTest::arrays_ = nullptr;

TEST_F(ReductionTest, EdgeValuesOfAFewRows) {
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
  residue::reduceRows(mekan, rowCount, primes, residues);
  expectReduced(rowCount, primes);
  EXPECT_EQ(residues[0][3][4], 3);
  // INT32_MIN against 61, the modulus at index 19, checks the most negative value explicitly.
  EXPECT_EQ(residues[1][0][19], reference(INT32_MIN, 61));
  EXPECT_EQ(residues[rowCount][0][2], 77);
  EXPECT_EQ(residues[0][0][20], 78);
  EXPECT_EQ(residues[0][3][1], 79);
}

TEST_F(ReductionTest, RowsSharedAmongCoresGiveTheSameResidues) {
  // Row counts around the block and core boundaries, with full 32-bit values and with a few values only.
  const unsigned seed = 20251217;
  std::mt19937 random(seed);
  // Odd entries draw narrow values from -3 to 3, which repeat often; even entries use full 32-bit
  // values.
  for (std::size_t n = 0; n < std::size(sharedRowCounts); ++n) {
    const int rowCount = sharedRowCounts[n];
    const bool narrow = n % 2 == 1;
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        mekan[r][c] =
            narrow ? static_cast<std::int32_t>(random() % 7) - 3 : static_cast<std::int32_t>(random());
      }
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", rows " + std::to_string(rowCount));
    residue::reduceRows(mekan, rowCount, primes, residues);
    expectReduced(rowCount, primes);
  }
}

// Moduli that differ from the built table, including 1 at index 2 (every residue 0) and the
// composite 14, show that the step reads the table it is passed.
TEST_F(ReductionTest, AModulusTableOfOtherValuesIsServedToo) {
  residue::PrimeTable other = primes;
  other[2] = 1;
  other[7] = 14;
  other[19] = 199;
  std::mt19937 random(7);
  const int rowCount = 5000;
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < columns; ++c) mekan[r][c] = static_cast<std::int32_t>(random());
  }
  residue::reduceRows(mekan, rowCount, other, residues);
  expectReduced(rowCount, other);
}

// Counts of zero or below reduce nothing. INT32_MAX stops at table::rowCap: the last row below the
// cap is reduced, and the row at the cap keeps its 9.
TEST_F(ReductionTest, RowCountsOutsideTheRangeReduceNothingOrStopAtTheCap) {
  mekan[0][1] = 5;
  residues[0][1][2] = 9;
  for (const int rowCount : {0, -1, INT32_MIN}) {
    residue::reduceRows(mekan, rowCount, primes, residues);
    EXPECT_EQ(residues[0][1][2], 9) << rowCount;
  }
  mekan[table::rowCap][0] = 5;
  residues[table::rowCap][0][4] = 9;
  residue::reduceRows(mekan, INT32_MAX, primes, residues);
  // The value at rowCap - 1 is whatever earlier tests left, so the expected residue is computed
  // from it.
  EXPECT_EQ(residues[table::rowCap - 1][0][4], reference(mekan[table::rowCap - 1][0], 5));
  EXPECT_EQ(residues[table::rowCap][0][4], 9);
}

// A modulus of 0 or below at index 19 must make reduceRows throw std::invalid_argument before it
// writes anything. The unchanged 9 at index 2 shows that nothing was written.
TEST_F(ReductionTest, ModuliThatAreNotPositiveAreRefused) {
  residue::PrimeTable other = primes;
  mekan[0][0] = 5;
  residues[0][0][2] = 9;
  for (const std::int32_t bad : {0, -61}) {
    other[19] = bad;
    EXPECT_THROW(residue::reduceRows(mekan, 10, other, residues), std::invalid_argument) << bad;
    EXPECT_EQ(residues[0][0][2], 9) << bad << ": nothing reduced";
  }
}

// Only counts[v][c][i] with v below the modulus at index i, and i in 2..19, are zeroed. Entries at
// v equal to the modulus, or at other indices, keep their values.
TEST(ResidueCounts, ClearedOnlyWhereUsed) {
  // Its own mapping, apart from the suite's shared arrays, so the planted counts meet no
  // leftovers.
  auto arrays = mapZeroed<ResidueTestArrays>();
  residue::buildPrimeTable(arrays->residue.primes);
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
}

}  // namespace

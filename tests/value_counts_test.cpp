// Residue counts and column sums straight from the table's values, and Zaman's running-sum part from those
// sums, against big-integer and plain-arithmetic references.
#include "residue/value_counts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "residue/modulus_tables.h"
#include "residue/running_sum_by_sums.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/reduced_table.h"
#include "tests/reference/residue_numbers.h"
#include "window/engine_arrays.h"

namespace {

using reference::cpp_int;
using table::columns;

// Debug and sanitizer builds leave out the full table.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr int largeRows = table::rowCap;
#else
constexpr int largeRows = 140'001;
#endif

class ValueCountsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    arrays_ = window::allocateEngineArrays().release();
    residue::buildPrimeTable(arrays_->residue.primes);
  }
  static void TearDownTestSuite() { window::UnmapDeleter()(arrays_); }

  void setRows(const reference::Rows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < columns; ++c) mekan[r][c] = rows[r][c];
    }
  }

  // The column sums and index-weighted sums of rows 0..rowCount-1, in big integers.
  void expectSums(const residue::ValueCounts& counts, int rowCount) {
    for (int c = 0; c < columns; ++c) {
      cpp_int sum = 0, indexSum = 0;
      for (int r = 0; r < rowCount; ++r) {
        sum += mekan[r][c];
        indexSum += cpp_int(r) * mekan[r][c];
      }
      EXPECT_EQ(cpp_int(counts.sums[c]), sum) << "column " << c;
      const bool negative = counts.indexSums[c] < 0;
      const auto magnitude =
          static_cast<unsigned __int128>(negative ? -counts.indexSums[c] : counts.indexSums[c]);
      cpp_int got = static_cast<std::uint64_t>(magnitude >> 64);
      got = (got << 64) + static_cast<std::uint64_t>(magnitude);
      EXPECT_EQ(negative ? cpp_int(-got) : got, indexSum) << "column " << c;
    }
  }

  // Every count against the residues of the values as big integers; entries past the modulus stay 0.
  void expectCountsByBigIntegers(const residue::ValueCounts& counts, int rowCount) {
    for (int i = 2; i < residue::workingBound; ++i) {
      const std::int32_t m = reference::moduli[i];
      for (int c = 0; c < columns; ++c) {
        std::vector<std::int32_t> expected(residue::countLanes, 0);
        for (int r = 0; r < rowCount; ++r) ++expected[reference::residueOf(cpp_int(mekan[r][c]), m)];
        for (int v = 0; v < residue::countLanes; ++v) {
          ASSERT_EQ(counts.counts[c][i][v], expected[v])
              << "modulus " << m << ", column " << c << ", residue " << v;
        }
      }
    }
  }

  static window::EngineArrays* arrays_;
  table::ValueTable& mekan = arrays_->mekan;
  const residue::PrimeTable& primes = arrays_->residue.primes;
  residue::ResidueHistogram& residueCounts = arrays_->residue.residueCounts;
};
window::EngineArrays* ValueCountsTest::arrays_ = nullptr;

TEST_F(ValueCountsTest, EdgeValuesAreCountedAtTheirResidues) {
  std::vector<std::int32_t> values = {
      0,      1,     -1,     INT32_MIN, INT32_MAX,  INT32_MIN + 1, INT32_MAX - 1, 30030,
      -30030, 30029, -30029, 59 * 61,   -(59 * 61), 59 * 61 - 1,   223'092'870,   -2'007'835'830};
  for (int i = 2; i < residue::workingBound; ++i) {
    const std::int32_t m = reference::moduli[i];
    values.insert(values.end(), {m - 1, -(m - 1), m, -m, m + 1});
  }
  // Every value in every column, each column in another order, so that no two columns count alike.
  const int rowCount = static_cast<int>(values.size());
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < columns; ++c) mekan[r][c] = values[(r * (2 * c + 1) + c) % rowCount];
  }
  const residue::ValueCounts counts = residue::countValues(mekan, rowCount, primes);
  expectCountsByBigIntegers(counts, rowCount);
  expectSums(counts, rowCount);
}

// Row counts around the block of 2,048 rows and the shares of 65,536 rows among the cores, with full 32-bit
// values, with a few small values (many rows on one cell) and with one value throughout.
TEST_F(ValueCountsTest, RowCountsAroundBlocksAndSharesAreCountedExactly) {
  const unsigned seed = 20261217;
  std::mt19937 random(seed);
  const int rowCounts[] = {1, 2, 2047, 2048, 2049, 65'535, 131'073, largeRows};
  for (std::size_t n = 0; n < std::size(rowCounts); ++n) {
    const int rowCount = rowCounts[n];
    const int shape = static_cast<int>(n % 3);
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        mekan[r][c] = shape == 0   ? static_cast<std::int32_t>(random())
                      : shape == 1 ? static_cast<std::int32_t>(random() % 7) - 3
                                   : INT32_MIN;
      }
    }
    mekan[rowCount][0] = 12;  // the row after the last one counted must not count
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(rowCount) + " rows, shape " +
                 std::to_string(shape));
    const residue::ValueCounts counts = residue::countValues(mekan, rowCount, primes);
    if (rowCount < 5000) expectCountsByBigIntegers(counts, rowCount);
    residue::storeValueCounts(counts, residueCounts);
    EXPECT_TRUE(reference::residueCountsMatchPlainCount(mekan, rowCount, residueCounts));
    expectSums(counts, rowCount);
  }
}

TEST_F(ValueCountsTest, RowCountsOutsideTheRangeCountNothingOrStopAtTheCap) {
  for (const int rowCount : {0, -1, INT32_MIN}) {
    mekan[0][1] = 5;
    const residue::ValueCounts counts = residue::countValues(mekan, rowCount, primes);
    EXPECT_EQ(counts.counts[1][4][0], 0) << rowCount;
    EXPECT_EQ(counts.sums[1], 0) << rowCount;
  }
  for (int c = 0; c < columns; ++c) {
    mekan[table::rowCap - 1][c] = 1;
    mekan[table::rowCap][c] = 3;  // a spare row: never counted
  }
  const residue::ValueCounts capped = residue::countValues(mekan, INT32_MAX, primes);
  const residue::ValueCounts atCap = residue::countValues(mekan, table::rowCap, primes);
  for (int c = 0; c < columns; ++c) {
    EXPECT_EQ(capped.sums[c], atCap.sums[c]);
    for (int i = 2; i < residue::workingBound; ++i) {
      std::int32_t rows = 0;
      for (int v = 0; v < residue::countLanes; ++v) {
        EXPECT_EQ(capped.counts[c][i][v], atCap.counts[c][i][v]);
        rows += capped.counts[c][i][v];
      }
      EXPECT_EQ(rows, table::rowCap);
    }
  }
}

TEST_F(ValueCountsTest, OtherModulusTablesAreRefused) {
  residue::PrimeTable other = primes;
  other[19] = 67;
  EXPECT_THROW(residue::countValues(mekan, 10, other), std::invalid_argument);
  residue::PrimeTable unbuilt{};
  EXPECT_THROW(residue::countValues(mekan, 10, unbuilt), std::invalid_argument);
}

TEST_F(ValueCountsTest, StoringTouchesOnlyTheCellsOfTheWorkingModuli) {
  setRows({{-7, 0, 0, 0}});
  residue::ResidueHistogram& stored = residueCounts;
  stored[61][1][19] = 6;  // v at the modulus
  stored[2][1][2] = 7;    // v at the modulus
  stored[0][0][20] = 8;   // index outside 2..19
  stored[60][1][19] = 9;  // inside: overwritten
  residue::storeValueCounts(residue::countValues(mekan, 1, primes), stored);
  EXPECT_EQ(stored[61][1][19], 6);
  EXPECT_EQ(stored[2][1][2], 7);
  EXPECT_EQ(stored[0][0][20], 8);
  EXPECT_EQ(stored[60][1][19], 0);
  EXPECT_EQ(stored[3][0][4], 1);  // -7 mod 5
}

// ---- the running-sum part from the sums ----------------------------------------------------------------

class RunningSumBySumsTest : public ValueCountsTest {
 protected:
  // The 18 residues of the part, added to what sumResidues held, against the exact value; one progress
  // sweep 2..19.
  void expectPart(int rowCount, const cpp_int& running) {
    std::int32_t sums[residue::workingBound] = {};
    for (int u = 2; u < residue::workingBound; ++u) sums[u] = u % primes[u];  // added to, not replaced
    std::vector<int> positions;
    residue::addRunningSumPartBySums(residue::countValues(mekan, rowCount, primes), rowCount, primes, sums,
                                     [&](int u) { positions.push_back(u); });
    for (int u = 2; u < residue::workingBound; ++u) {
      const std::int32_t m = primes[u];
      EXPECT_EQ(sums[u], (u % m + reference::residueOf(running, m)) % m) << "modulus " << m;
    }
    ASSERT_EQ(positions.size(), 18u);
    for (std::size_t k = 0; k < positions.size(); ++k) EXPECT_EQ(positions[k], 2 + static_cast<int>(k));
  }
};

// Small tables against the loops as written, every running total summed step by step in big integers.
TEST_F(RunningSumBySumsTest, SmallTablesAgreeWithTheLoopsAsWritten) {
  struct Case {
    const char* name;
    reference::Rows rows;
    int rowCount;
  };
  const Case cases[] = {
      {"no rows", {{1, 2, 3, 4}}, 0},
      {"negative row count", {{1, 2, 3, 4}}, -3},
      {"one row: X * (v3*v2 - v1)", {{9, 5, 3, 4}}, 1},
      {"running totals 1, 2, 2, ... summing to 15", {{7, 0, 1, 1}, {-9, 0, 0, 0}}, 2},
      {"the workloads' two-row example", {{1, 2, 3, 4}, {5, 6, 7, 8}}, 2},
      {"a negative part", {{0, 5, 1, 1}}, 1},
      {"values at the ends of 32 bits",
       {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
        {0, -1, INT32_MAX - 1, INT32_MIN + 1}},
       3},
      {"each modulus minus one", {{60, 58, 52, 46}, {42, 40, 36, 30}, {28, 22, 18, 16}, {12, 10, 6, 4}}, 4},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    setRows(test.rows);
    expectPart(test.rowCount, reference::exactSumsByLoops({mekan, test.rowCount}).zamanRunning);
  }
  std::mt19937 random(31);
  for (int rowCount = 5; rowCount <= 13; ++rowCount) {
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c) mekan[r][c] = static_cast<std::int32_t>(random());
    }
    SCOPED_TRACE("seed 31, " + std::to_string(rowCount) + " rows");
    expectPart(rowCount, reference::exactSumsByLoops({mekan, rowCount}).zamanRunning);
  }
}

// Large tables, every sum far beyond 64 bits, against the closed forms in big integers.
TEST_F(RunningSumBySumsTest, LargeTablesAreExact) {
  const unsigned seed = 77;
  std::mt19937 random(seed);
  for (const int rowCount : {2049, largeRows}) {
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c)
        mekan[r][c] = r % 5 == 0 ? INT32_MIN : static_cast<std::int32_t>(random());
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(rowCount) + " rows");
    expectPart(rowCount, reference::exactSumsByClosedForms({mekan, rowCount}).zamanRunning);
  }
}

TEST_F(RunningSumBySumsTest, ModuliThatAreNotPositiveAreRefused) {
  const residue::ValueCounts counts = residue::countValues(mekan, 3, primes);
  EXPECT_THROW(residue::runningSumResidue(counts, 3, 0), std::invalid_argument);
  residue::PrimeTable other = primes;
  other[19] = 0;
  std::int32_t sums[residue::workingBound] = {};
  int calls = 0;
  EXPECT_THROW(residue::addRunningSumPartBySums(counts, 3, other, sums, [&](int) { ++calls; }),
               std::invalid_argument);
  EXPECT_EQ(calls, 0);
}

}  // namespace

// Zaman's running-sum part by position classes, and the position histograms it leaves behind.
#include "residue/running_sum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "residue/histogram.h"
#include "residue/modulus_tables.h"
#include "residue/reduction.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/residue_numbers.h"
#include "window/engine_arrays.h"

namespace {

using table::columns;

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
// Row count of the sixth random table only; seeds one to five draw at most 3000 rows.
constexpr int largeRows = 200'003;
#else
constexpr int largeRows = 20'003;  // Debug and sanitizer builds
#endif

// All tests share one set of engine arrays, allocated once per suite with the prime table already
// built; each test writes the table rows it uses over whatever earlier tests left.
class RunningSumTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // release() keeps the arrays alive across tests; TearDownTestSuite hands the pointer back to
    // window::UnmapDeleter.
    arrays_ = window::allocateEngineArrays().release();
    residue::buildPrimeTable(arrays_->residue.primes);
  }
  static void TearDownTestSuite() { window::UnmapDeleter()(arrays_); }

  // Reduces the table, counts row classes from `residues` and adds the running-sum part into `sums`.
  std::vector<int> addPart(int rowCount, std::int32_t sums[]) {
    // reduceRows must run before countRowClasses, because the counts are taken from the residues
    // it writes.
    residue::reduceRows(a.mekan, rowCount, a.residue.primes, a.residue.residues);
    // Counts keyed by row class are what the running-sum part accepts; other keys or moduli make
    // it throw.
    residue::RowCounts counts(a.residue.primes, residue::CountKeys::rowClass);
    residue::countRowClasses(a.residue.residues, rowCount, counts);
    std::vector<int> positions;
    // Each position the part reports is recorded in order, so the caller can check the sweep.
    residue::addRunningSumPart(rowCount, counts, a.residue.primes, a.residue.rowResidueCounts,
                               a.residue.rowResidueWork, sums, [&](int u) { positions.push_back(u); });
    return positions;
  }

  void expectPart(int rowCount, const std::string& what) {
    SCOPED_TRACE(what);
    std::int32_t sums[residue::workingBound] = {};
    // Starting from u % m rather than zero shows that the part is added to each entry, not written
    // over it.
    for (int u = 2; u < residue::workingBound; ++u)
      sums[u] = u % a.residue.primes[u];  // added to, not replaced
    const std::vector<int> positions = addPart(rowCount, sums);
    // The exact running-sum part as a big integer, from closed forms that do not share the residue
    // code.
    const reference::cpp_int running = reference::exactSumsByClosedForms({a.mekan, rowCount}).zamanRunning;
    for (int u = 2; u < residue::workingBound; ++u) {
      const std::int32_t m = a.residue.primes[u];
      // Expected value is start plus the exact part's residue, modulo m; for example a start of 5,
      // a part of 30 and m = 7 give (5 + 2) % 7 = 0.
      EXPECT_EQ(sums[u], (u % m + reference::residueOf(running, m)) % m) << "modulus " << m;
    }
    // Positions must be 2 up to workingBound - 1, each once and in ascending order.
    std::vector<int> sweep;
    for (int u = 2; u < residue::workingBound; ++u) sweep.push_back(u);
    EXPECT_EQ(positions, sweep);
  }

  static window::EngineArrays* arrays_;
  window::EngineArrays& a = *arrays_;
};
window::EngineArrays* RunningSumTest::arrays_ = nullptr;

TEST_F(RunningSumTest, SmallTablesWithKnownParts) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> rows;
    int rowCount;
    int value;  // the running-sum part
  };
  // Worked value for the one-row case: 4·3 − 5 = 7, times X = 1. A negative row count gives an
  // empty part.
  const Case cases[] = {
      {"no rows", {{1, 2, 3, 4}}, 0, 0},
      {"negative row count", {{1, 2, 3, 4}}, -3, 0},
      {"one row: X * (v3*v2 - v1)", {{9, 5, 3, 4}}, 1, 7},
      {"running totals 1, 2, 2, ... summing to 15", {{7, 0, 1, 1}, {-9, 0, 0, 0}}, 2, 30},
      {"the workloads' two-row example", {{1, 2, 3, 4}, {5, 6, 7, 8}}, 2, 1376},
      {"all ones", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, 3, 0},
      {"a negative part shows as its residues", {{0, 5, 1, 1}}, 1, -4},
  };
  for (const Case& test : cases) {
    // Only the listed rows are written; rows past rowCount keep earlier values and must not be
    // read.
    for (std::size_t r = 0; r < test.rows.size(); ++r) {
      for (int c = 0; c < columns; ++c) a.mekan[r][c] = test.rows[r][c];
    }
    expectPart(test.rowCount, test.name);
    // This pins the closed-form reference itself to the hand-worked value.
    EXPECT_EQ(reference::exactSumsByClosedForms({a.mekan, test.rowCount}).zamanRunning, test.value)
        << test.name;
  }
}

TEST_F(RunningSumTest, RandomTablesAreExact) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::mt19937 random(seed);
    const int rowCount = seed == 6 ? largeRows : 1 + static_cast<int>(random() % 3000);
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        // Odd seeds fill full 32-bit values; even seeds fill values from −100 to 99.
        a.mekan[r][c] =
            seed % 2 ? static_cast<std::int32_t>(random()) : static_cast<std::int32_t>(random() % 200) - 100;
      }
    }
    expectPart(rowCount, "seed " + std::to_string(seed) + ", " + std::to_string(rowCount) + " rows");
  }
}

// After the call the histograms of m = 61 stay: row counts exactly, pair and triple counts modulo 61, each
// against a count over every row, pair and triple.
TEST_F(RunningSumTest, PositionHistogramsOfTheLastModulusStay) {
  const int rowCount = 70;
  const std::int64_t m = 61;
  std::mt19937 random(11);
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < columns; ++c) a.mekan[r][c] = static_cast<std::int32_t>(random());
  }
  // Every cell starts at 99, so any cell the call does not write stands out.
  for (int p = 0; p < residue::positionClasses; ++p) {
    for (int c = 0; c < columns; ++c) {
      for (int v = 0; v < residue::residueValues; ++v)
        a.residue.rowResidueWork[p][c][v] = a.residue.rowResidueCounts[p][c][v] = 99;
    }
  }
  std::int32_t sums[residue::workingBound] = {};
  addPart(rowCount, sums);

  auto residue = [&](int r, int c) { return (a.mekan[r][c] % m + m) % m; };
  // rows is indexed by (position i % 61, column, residue); pairs and triples by (position, value).
  std::vector<std::int64_t> rows(m * columns * m), pairs(m * m), triples(m * m);
  const std::int64_t x = rowCount;
  for (int i = 0; i < rowCount; ++i) {
    for (int c = 0; c < columns; ++c) ++rows[(i % m * columns + c) * m + residue(i, c)];
    for (int j = 0; j < rowCount; ++j) {
      const std::int64_t pairValue = residue(i, 3) * residue(j, 2);
      // A pair's position is that of triple (i, j, 0) modulo 61; with X = 70, i = 1 and j = 0 it
      // is 4900 % 61 = 20.
      ++pairs[(i * x * x + j * x) % m * m + pairValue % m];
      for (int k = 0; k < rowCount; ++k) {
        // Triple value is v3(i)·v2(j) − v1(k), brought into 0..60.
        ++triples[(i * x * x + j * x + k) % m * m + ((pairValue - residue(k, 1)) % m + m) % m];
      }
    }
  }
  for (int p = 0; p < m; ++p) {
    for (int v = 0; v < m; ++v) {
      for (int c = 0; c < columns; ++c)
        ASSERT_EQ(a.residue.rowResidueCounts[p][c][v], rows[(p * columns + c) * m + v]);
      // Columns 0 and 3 of the work histograms are left at zero.
      ASSERT_EQ(a.residue.rowResidueWork[p][0][v], 0);
      ASSERT_EQ(a.residue.rowResidueWork[p][1][v], pairs[p * m + v] % m) << p << " " << v;
      ASSERT_EQ(a.residue.rowResidueWork[p][2][v], triples[p * m + v] % m) << p << " " << v;
      ASSERT_EQ(a.residue.rowResidueWork[p][3][v], 0);
    }
  }
  // Cells past position 60 and value 60 keep the 99 they started with.
  EXPECT_EQ(a.residue.rowResidueCounts[61][0][0], 99);
  EXPECT_EQ(a.residue.rowResidueWork[0][1][61], 99);
}

}  // namespace

// The workloads through residue histograms against their exact values, modulo each of the 18 moduli.
#include "residue/histogram_workloads.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "residue/histogram.h"
#include "residue/modulus_tables.h"
#include "residue/workload_runs.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/residue_numbers.h"
#include "window/engine_arrays.h"

namespace {

using reference::Rows;
using table::columns;
using table::Workload;

// Debug and sanitizer builds run the large cases at a smaller size.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int largeRows = table::rowCap;
constexpr int randomTables = 24;
#else
constexpr int largeRows = 60'000;
constexpr int randomTables = 6;
#endif

// A workload with, for Zaman, the states of its check boxes.
struct Choice {
  Workload workload;
  reference::ZamanParts parts;
};
constexpr Choice everyChoice[] = {
    {Workload::dalga, {}},
    {Workload::parca, {}},
    {Workload::mekan, {}},
    {Workload::zaman, {true, true}},
    {Workload::zaman, {true, false}},
    {Workload::zaman, {false, true}},
    {Workload::zaman, {false, false}},
};

class HistogramWorkloadTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    arrays_ = window::allocateEngineArrays().release();
    residue::buildTables(arrays_->residue);
  }
  static void TearDownTestSuite() { window::UnmapDeleter()(arrays_); }

  residue::HistogramArrays view() { return residue::HistogramArrays::of(arrays_->mekan, arrays_->residue); }

  void setRows(const Rows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < columns; ++c) mekan[r][c] = rows[r][c];
    }
  }

  // The 18 residues the histograms give for the choice, each against the exact value, and the progress
  // positions: one sweep 2..19 per part computed.
  void expectExact(int rowCount, const Choice& choice, const reference::ExactSums& values) {
    SCOPED_TRACE(describe(choice.workload, choice.parts));
    std::int32_t sums[residue::workingBound] = {};
    std::vector<int> positions;
    residue::clearResidueCounts(arrays_->residue.primes, arrays_->residue.residueCounts);
    residue::computeByHistograms(view(), rowCount,
                                 {choice.workload, choice.parts.runningSum, choice.parts.product}, sums,
                                 [&](int u) { positions.push_back(u); });
    const reference::cpp_int expected = values.of(choice.workload, choice.parts);
    for (int u = 2; u < residue::workingBound; ++u) {
      const std::int32_t m = arrays_->residue.primes[u];
      EXPECT_EQ(sums[u], reference::residueOf(expected, m)) << "modulus " << m;
    }
    const int sweeps =
        choice.workload != Workload::zaman ? 1 : choice.parts.runningSum + choice.parts.product;
    ASSERT_EQ(positions.size(), 18u * sweeps);
    for (std::size_t k = 0; k < positions.size(); ++k) EXPECT_EQ(positions[k], 2 + static_cast<int>(k % 18));
  }

  reference::ExactSums exactValues(int rowCount) {
    return reference::exactSumsByClosedForms({mekan, rowCount});
  }

  static window::EngineArrays* arrays_;
  table::ValueTable& mekan = arrays_->mekan;
};
window::EngineArrays* HistogramWorkloadTest::arrays_ = nullptr;

struct EdgeCase {
  const char* name;
  Rows rows;
  int rowCount;
};

const EdgeCase edgeCases[] = {
    {"no rows; the table's rows are ignored", {{3, 4, 5, 6}}, 0},
    {"negative row count", {{3, 4, 5, 6}}, -5},
    {"one row", {{1, 2, 3, 4}}, 1},
    {"two rows of the workloads' example", {{1, 2, 3, 4}, {5, 6, 7, 8}}, 2},
    {"three rows of the workloads' example", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, 3},
    {"all ones: every running-sum term is 0", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, 3},
    {"running totals 1, 2, 2, ... summing to 15", {{7, 0, 1, 1}, {-9, 0, 0, 0}}, 2},
    {"column 1 outweighs the products: Mekan -4", {{0, 5, 1, 1}}, 1},
    {"negative values", {{-1, -2, -3, -4}, {-5, 6, -7, 8}, {9, -10, 11, -12}, {0, 0, -61, 61}}, 4},
    {"values at the ends of 32 bits",
     {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
      {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
      {INT32_MIN + 1, -1, INT32_MAX - 1, 1},
      {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}},
     5},
    {"values divisible by moduli",
     {{0, 223'092'870, -2'007'835'830, 2'007'835'830}, {30030, -30030, 61, 59}},
     2},
};

TEST_F(HistogramWorkloadTest, EdgeCasesAreExactForEveryWorkloadAndPart) {
  for (const EdgeCase& edge : edgeCases) {
    SCOPED_TRACE(edge.name);
    setRows(edge.rows);
    const reference::ExactSums values = exactValues(edge.rowCount);
    for (const Choice& choice : everyChoice) expectExact(edge.rowCount, choice, values);
  }
}

// Random tables of several shapes: full 32-bit values, the window's random fill range, a handful of small
// signed values (many equal residues), and a constant column. Each table runs Dalga, Parça and Mekan, and
// Zaman with one of its four check-box choices in turn.
TEST_F(HistogramWorkloadTest, RandomTablesAreExact) {
  for (int table = 0; table < randomTables; ++table) {
    const unsigned seed = 1000 + table;
    std::mt19937 random(seed);
    const int rowCount = table % 8 == 7 ? 100'000 + static_cast<int>(random() % 100'000)
                                        : 1 + static_cast<int>(random() % 5000);
    const int shape = table % 4;
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        const std::uint32_t bits = random();
        mekan[r][c] = shape == 0   ? static_cast<std::int32_t>(bits)
                      : shape == 1 ? static_cast<std::int32_t>(bits % 100'000)
                      : shape == 2 ? static_cast<std::int32_t>(bits % 9) - 4
                                   : (c == 1 ? -123'456'789 : static_cast<std::int32_t>(bits));
      }
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(rowCount) + " rows, shape " +
                 std::to_string(shape));
    const reference::ExactSums values = exactValues(rowCount);
    for (int k = 0; k < 3; ++k) expectExact(rowCount, everyChoice[k], values);
    expectExact(rowCount, everyChoice[3 + table % 4], values);
  }
}

// The largest tables: every count, pair and triple count far beyond 32 bits, for every choice.
TEST_F(HistogramWorkloadTest, LargestTablesAreExact) {
  const unsigned seed = 4242;
  std::mt19937 random(seed);
  for (int r = 0; r < largeRows; ++r) {
    for (int c = 0; c < columns; ++c) mekan[r][c] = static_cast<std::int32_t>(random());
  }
  SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(largeRows) + " rows");
  const reference::ExactSums values = exactValues(largeRows);
  for (const Choice& choice : everyChoice) expectExact(largeRows, choice, values);

  // One value everywhere: each histogram is a single spike of the full row count.
  for (int r = 0; r < largeRows; ++r) {
    for (int c = 0; c < columns; ++c) mekan[r][c] = INT32_MIN;
  }
  const reference::ExactSums spikes = exactValues(largeRows);
  expectExact(largeRows, everyChoice[2], spikes);
  expectExact(largeRows, everyChoice[3], spikes);
}

// Without a workload nothing is counted or computed, and the residue table is left as it was: the counts
// come straight from the values.
TEST_F(HistogramWorkloadTest, NoWorkloadComputesNothingAndNoWorkloadWritesResidues) {
  setRows({{-7, 0, 0, 0}});
  arrays_->residue.residues[0][0][4] = 77;
  arrays_->residue.residueCounts[3][0][4] = 0;
  std::int32_t sums[residue::workingBound] = {};
  int calls = 0;
  residue::computeByHistograms(view(), 1, {std::nullopt, true, true}, sums, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(arrays_->residue.residueCounts[3][0][4], 0);
  for (int u = 2; u < residue::workingBound; ++u) EXPECT_EQ(sums[u], 0);
  for (const Choice& choice : everyChoice) {
    residue::computeByHistograms(view(), 1, {choice.workload, choice.parts.runningSum, choice.parts.product},
                                 sums, [](int) {});
  }
  EXPECT_EQ(arrays_->residue.residueCounts[3][0][4], 1);  // -7 mod 5, counted
  EXPECT_EQ(arrays_->residue.residues[0][0][4], 77);
}

}  // namespace

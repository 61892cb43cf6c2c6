#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "table/direct_workloads.h"
#include "table/summation.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/extended_loops.h"
#include "tests/reference/known_tables.h"
#include "tests/table_run.h"

namespace {

using reference::Rows;
using reference::Workload;
using reference::ZamanParts;

using reference::everyWorkload;
using reference::everyZamanParts;

// Runs one direct workload over the first rowCount rows; the progress positions go to `positions`.
double runDirect(const table::ValueTable& mekan, int rowCount, Workload w, ZamanParts parts,
                 std::vector<int>* positions = nullptr) {
  return runTable(table::Method::direct, mekan, rowCount, w, parts, positions);
}

// Both ways of the table engine, the direct loops and the regrouped sums, give the known tables' sums.
TEST(TableWorkloads, KnownTables) {
  for (const table::Method method : {table::Method::direct, table::Method::summed}) {
    for (const reference::KnownCase& c : reference::knownCases()) {
      const auto table = reference::tableWith(c.rows);
      EXPECT_EQ(runTable(method, table->mekan, static_cast<int>(c.rows.size()), c.workload, c.parts),
                c.expected)
          << c.table << ", " << describe(c.workload, c.parts) << ", method " << static_cast<int>(method);
    }
  }
}

TEST(DirectWorkloads, ProgressAfterEachOuterStepOnly) {
  const auto table = reference::tableWith({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  for (Workload w : everyWorkload) {
    for (int rowCount : {-5, 0, 1, 3}) {
      std::vector<int> positions;
      runDirect(table->mekan, rowCount, w, {}, &positions);
      std::vector<int> expected;
      for (int i = 0; i < rowCount; ++i) expected.push_back(i);
      EXPECT_EQ(positions, expected) << reference::name(w) << ", X = " << rowCount;
    }
  }
}

TEST(DirectWorkloads, RowsBeyondTheCountAreNotRead) {
  auto table = reference::tableWith({{1, 2, 3, 4}, {5, 6, 7, 8}});
  for (int c = 0; c < table::columns; ++c) table->mekan[2][c] = 1'000'000;
  EXPECT_EQ(runDirect(table->mekan, 2, Workload::mekan, {}), 608);
  EXPECT_EQ(runDirect(table->mekan, -1, Workload::mekan, {}), 0);
}

// Sums that stay below 2^53 are exact, so both ways of computing them must give the big-integer sum.
TEST(TableWorkloads, AgreeWithExactSumsOnRandomTables) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937_64 random(seed);
    const int rowCount = static_cast<int>(random() % 11);
    // The window's default column ranges, signed: every product and sum stays exact for X <= 10.
    const Rows rows = reference::randomRows(random, rowCount, {100000, 10000, 1000, 100});
    const auto table = reference::tableWith(rows);
    for (Workload w : everyWorkload) {
      for (ZamanParts parts : everyZamanParts) {
        if (w != Workload::zaman && !(parts.runningSum && parts.product)) continue;
        const reference::cpp_int exact = reference::exactSumsByLoops(rows).of(w, parts);
        ASSERT_LT(abs(exact), reference::cpp_int(1) << 53);
        for (const table::Method method : {table::Method::direct, table::Method::summed}) {
          EXPECT_EQ(reference::cpp_int(runTable(method, table->mekan, rowCount, w, parts)), exact)
              << describe(w, parts) << ", X = " << rowCount << ", seed " << seed << ", method "
              << static_cast<int>(method);
        }
      }
    }
  }
}

// Above 2^53 the last bits depend on where values are rounded: to double at each stored variable, not
// within an assignment, and not never. The results are pinned by values computed apart from this code; the
// reference's loops in the three arithmetics (`loops`, called with the type of a step and of a stored
// variable) must tell them apart, and the engine's way must give the pinned value.
template <class Loops>
void expectPinned(table::Method method, const table::ValueTable& mekan, const reference::PinnedResult& pinned,
                  double expected, Loops loops) {
  const std::string what = describe(pinned.workload, pinned.parts);
  const double roundedWhenStored = loops.template operator()<long double, double>();
  const double plainDouble = loops.template operator()<double, double>();
  const long double kept80 = loops.template operator()<long double, long double>();
  ASSERT_GT(std::abs(expected), 0x1p53) << what;
  ASSERT_EQ(roundedWhenStored, expected) << what << ": the reference's loops";
  ASSERT_NE(roundedWhenStored, plainDouble) << what << ": the table does not tell them apart";
  ASSERT_NE(roundedWhenStored, static_cast<double>(kept80)) << what;
  EXPECT_EQ(runTable(method, mekan, 3, pinned.workload, pinned.parts), expected) << what;
}

TEST(TableWorkloads, ExtendedWithinAnAssignmentRoundedWhenStored) {
  const Rows& rows = reference::above2To53();
  const auto table = reference::tableWith(rows);
  for (const reference::PinnedResult& pinned : reference::above2To53Results()) {
    const Workload w = pinned.workload;
    const ZamanParts parts = pinned.parts;
    expectPinned(table::Method::direct, table->mekan, pinned, pinned.direct, [&]<class Step, class Stored>() {
      return reference::directLoops<Step, Stored>(w, rows, parts);
    });
    if (w == Workload::dalga) continue;  // no regrouping: the direct loops
    expectPinned(
        table::Method::summed, table->mekan, pinned, pinned.regrouped,
        [&]<class Step, class Stored>() { return reference::regroupedSums<Step, Stored>(w, rows, parts); });
  }
}

TEST(DirectWorkloads, ZamanReadsThePartsDuringTheRun) {
  const auto table = reference::tableWith({{1, 2, 3, 4}, {5, 6, 7, 8}});
  bool runningSum = true;
  bool product = true;
  const double n = table::zamanDirect(table->mekan, 2, {runningSum, product}, [&](int i) {
    if (i == 0) product = false;
  });
  // i = 0 with both parts: n + e + d·h over j, k, l; i = 1 with the running sum alone.
  double expected = 0;
  double e = 0;
  const Rows rows = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      for (int k = 0; k < 2; ++k) {
        e += rows[i][3] * rows[j][2] - rows[k][1];
        for (int l = 0; l < 2; ++l) expected += e + (i == 0 ? rows[k][1] * rows[l][0] : 0);
      }
    }
  }
  EXPECT_EQ(n, expected);
  EXPECT_NE(n, 1568);
  EXPECT_NE(n, 1376);
}

// ---- the regrouped sums ----------------------------------------------------------------------------

// Runs one workload by its regrouped sums, as "Bilgiyi topla" does; the progress positions go to
// `positions`.
double runSummed(const table::ValueTable& mekan, int rowCount, Workload w, ZamanParts parts,
                 std::vector<int>* positions = nullptr) {
  return runTable(table::Method::summed, mekan, rowCount, w, parts, positions);
}

TEST(Summation, ProgressWhereEachPassSetsIt) {
  const auto table = reference::tableWith({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  struct Case {
    Workload workload;
    ZamanParts parts;
    int rowCount;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {Workload::dalga, {}, 3, {0, 1, 2}},
      // First pass silent, then the first pass's final index after each outer step.
      {Workload::parca, {}, 3, {3, 3, 3}},
      // k / 2 on each of the X^2 steps of the first pass, then X / 2 + i / 2 after each outer step.
      {Workload::mekan, {}, 3, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2}},
      {Workload::mekan, {}, 2, {0, 0, 0, 0, 1, 1}},
      {Workload::zaman, {true, true}, 3, {0, 1, 2}},
      {Workload::zaman, {false, true}, 3, {}},
      {Workload::zaman, {true, false}, 3, {0, 1, 2}},
      {Workload::mekan, {}, 0, {}},
      {Workload::parca, {}, -4, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> positions;
    runSummed(table->mekan, c.rowCount, c.workload, c.parts, &positions);
    EXPECT_EQ(positions, c.positions) << describe(c.workload, c.parts) << ", X = " << c.rowCount;
  }
}

}  // namespace

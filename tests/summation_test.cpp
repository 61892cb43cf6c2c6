#include "table/summation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// The sums below 2^53 and of the known tables: direct_workloads_test, for both ways.

// Above 2^53, as for the direct loops: pinned by values computed apart from this code.
TEST(Summation, ExtendedWithinAnAssignmentRoundedWhenStored) {
  const Rows& rows = reference::above2To53();
  const auto table = reference::tableWith(rows);
  for (const reference::PinnedResult& pinned : reference::above2To53Results()) {
    const Workload w = pinned.workload;
    const ZamanParts parts = pinned.parts;
    if (w == Workload::dalga) continue;  // no regrouping: the direct loops
    const double roundedWhenStored = reference::regroupedSums<long double, double>(w, rows, parts);
    const double plainDouble = reference::regroupedSums<double, double>(w, rows, parts);
    const long double kept80 = reference::regroupedSums<long double, long double>(w, rows, parts);
    ASSERT_GT(std::abs(pinned.regrouped), 0x1p53) << describe(w, parts);
    ASSERT_EQ(roundedWhenStored, pinned.regrouped) << describe(w, parts) << ": the reference's loops";
    ASSERT_NE(roundedWhenStored, plainDouble) << describe(w, parts) << ": the table does not tell them apart";
    ASSERT_NE(roundedWhenStored, static_cast<double>(kept80)) << describe(w, parts);
    EXPECT_EQ(runSummed(table->mekan, 3, w, parts), pinned.regrouped) << describe(w, parts);
  }
}

}  // namespace

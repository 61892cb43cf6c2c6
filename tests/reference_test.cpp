// The test reference itself: its two ways to the exact values agree, on worked examples and random tables.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/reference/exact_sums.h"
#include "tests/reference/known_tables.h"
#include "tests/reference/residue_numbers.h"

namespace {

using reference::ExactSums;
using reference::Rows;

::testing::AssertionResult sameSums(const ExactSums& closed, const ExactSums& loops) {
  // Pairs each part's closed-form and loop values under a name for the failure message. The
  // references bind to members of the two arguments and live only for this call.
  const struct {
    const char* name;
    const reference::cpp_int& closed;
    const reference::cpp_int& loops;
  } parts[] = {
      {"Dalga", closed.dalga, loops.dalga},
      {"Parça", closed.parca, loops.parca},
      {"Mekan", closed.mekan, loops.mekan},
      {"Zaman's product part", closed.zamanProduct, loops.zamanProduct},
      {"Zaman's running-sum part", closed.zamanRunning, loops.zamanRunning},
  };
  // Stops at the first part that differs and reports both values.
  for (const auto& part : parts) {
    if (part.closed != part.loops) {
      return ::testing::AssertionFailure()
             << part.name << ": closed form " << part.closed << ", loops " << part.loops;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ExactSums, WorkedExamples) {
  const Rows two = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  // Both routes must reach the same hand-checked numbers, which match the "two rows" entries of
  // the known cases.
  for (const ExactSums& sums : {reference::exactSumsByClosedForms(two), reference::exactSumsByLoops(two)}) {
    EXPECT_EQ(sums.dalga, 120);
    EXPECT_EQ(sums.parca, 280);
    EXPECT_EQ(sums.mekan, 608);
    EXPECT_EQ(sums.zamanRunning, 1376);
    EXPECT_EQ(sums.zamanProduct, 192);
    // With no parts given, Zaman is the running-sum part plus the product part: 1376 + 192 = 1568.
    EXPECT_EQ(sums.of(reference::Workload::zaman), 1568);
    EXPECT_EQ(sums.of(reference::Workload::zaman, {false, false}), 0);
  }
  // Running totals 1, 2, 2, 2, 2, 2, 2, 2 over (i, j, k), summing to 15, each counted for X = 2 values of l.
  const Rows running = {{0, 0, 1, 1}, {0, 0, 0, 0}};
  EXPECT_EQ(reference::exactSumsByClosedForms(running).zamanRunning, 30);
  EXPECT_EQ(reference::exactSumsByLoops(running).zamanRunning, 30);
}

// Every known table, the ends of 32 bits, and seeded random tables of full 32-bit values.
TEST(ExactSums, ClosedFormsAgreeWithTheLoops) {
  for (const reference::KnownCase& c : reference::knownCases()) {
    EXPECT_TRUE(sameSums(reference::exactSumsByClosedForms(c.rows), reference::exactSumsByLoops(c.rows)))
        << c.table;
  }
  // Products of two 32-bit extremes reach about 2^62, and their sums run past 64 bits, which only
  // exact arithmetic keeps.
  const Rows extremes = {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
                         {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
                         {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}};
  EXPECT_TRUE(sameSums(reference::exactSumsByClosedForms(extremes), reference::exactSumsByLoops(extremes)));
  // A fixed seed makes every run draw the same tables, so a failure repeats.
  std::mt19937_64 random(99);
  for (int rowCount = 1; rowCount <= 7; ++rowCount) {
    // Bounds of INT32_MAX draw from [-INT32_MAX, INT32_MAX], so INT32_MIN never appears here; the
    // extremes table covers it.
    const Rows rows = reference::randomRows(random, rowCount, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX});
    EXPECT_TRUE(sameSums(reference::exactSumsByClosedForms(rows), reference::exactSumsByLoops(rows)))
        << rowCount << " rows";
  }
}

// A window table is read only up to its row count; a count of 0 or less reads nothing.
TEST(ExactSums, WindowTableUpToTheRowCount) {
  std::int32_t mekan[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1000, 1000, 1000, 1000}};
  // A count of 2 leaves out the third row of 1000s, so Mekan equals the two-row 608.
  EXPECT_EQ(reference::exactSumsByClosedForms({mekan, 2}).mekan, 608);
  EXPECT_EQ(reference::exactSumsByLoops({mekan, 2}).mekan, 608);
  // A negative count is treated like an empty table.
  EXPECT_EQ(reference::exactSumsByClosedForms({mekan, -3}).dalga, 0);
  EXPECT_EQ(reference::exactSumsByLoops({mekan, 0}).dalga, 0);
}

TEST(ResidueNumbers, ProductOfModuliAndTheDigitLine) {
  // M written out in decimal: 24 digits.
  EXPECT_EQ(reference::productOfModuli().str(), "117288381359406970983270");
  EXPECT_EQ(reference::digitLineOf(608), "0000000000000000000000000608");
  // -4 wraps to M - 4 and is padded to 28 digits.
  EXPECT_EQ(reference::digitLineOf(-4), "0000117288381359406970983266");
  EXPECT_EQ(reference::residueOf(-4, 61), 57);
  // The double rebuilt from the mixed digits of M - 4 must equal the double that this literal
  // rounds to.
  EXPECT_EQ(reference::shownValueOf(-4), 117288381359406970983266.0);
}

}  // namespace

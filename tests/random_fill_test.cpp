/*
 * Checks the random table filler from its parts up: the per-column bounds derived from a width,
 * the rule that picks which rows are reported, the bounded draws of RandomSource and their
 * repeatability per seed, then fillRandomRows over a fixture's engine arrays. Each filling test
 * gets its own freshly allocated arrays, so it can plant sentinels just past the filled rows and
 * see whether anything wrote there. Known-seed cases pin exact values. The last test runs the
 * allocation in a child process under a capped address space.
 */
#include "table/random_fill.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "window/engine_arrays.h"

namespace {

using table::columns;

// Each bound is the previous one divided by ten, plus one. So 100000 gives 10001, then 1001, then
// 101. The chain matters for negative widths, because division truncates toward zero: -100 gives
// -100/10+1 = -9, then -9/10+1 = 1, where dividing the width by 100 would give 0.
TEST(RandomFill, ColumnBoundsShrinkByTenths) {
  struct Case {
    const char* name;
    std::int32_t width;
    std::array<std::int32_t, columns> bounds;
  };
  const Case cases[] = {
      {"default width", 100000, {100000, 10001, 1001, 101}},
      {"zero width", 0, {0, 1, 1, 1}},
      {"nine", 9, {9, 1, 1, 1}},
      {"negative width truncates toward zero", -100, {-100, -9, 1, 1}},
      {"largest width", INT32_MAX, {INT32_MAX, 214748365, 21474837, 2147484}},
      {"smallest width", INT32_MIN, {INT32_MIN, -214748363, -21474835, -2147482}},
  };
  for (const Case& c : cases) EXPECT_EQ(table::columnBounds(c.width), c.bounds) << c.name;
}

// Every row is listed below 300 rows, every hundredth up to 200,000 rows, and every thousandth
// above that. The cases sit on both sides of each threshold: with 300 rows, 0, 100 and 200 are
// listed but 299 is not.
TEST(RandomFill, ListedRowsFollowTheSamplingStep) {
  struct Case {
    const char* name;
    int rowCount;
    std::vector<int> listed;
    std::vector<int> notListed;
  };
  const Case cases[] = {
      {"below 300 rows every row", 299, {0, 1, 150, 298}, {}},
      {"300 rows every hundredth", 300, {0, 100, 200}, {1, 99, 299}},
      {"200,000 rows every hundredth", 200'000, {0, 100, 199'900}, {50, 199'999}},
      {"above 200,000 every thousandth", 200'001, {0, 1000, 200'000}, {100, 199'900}},
  };
  for (const Case& c : cases) {
    for (int row : c.listed) EXPECT_TRUE(table::isListedRow(row, c.rowCount)) << c.name << " row " << row;
    for (int row : c.notListed) EXPECT_FALSE(table::isListedRow(row, c.rowCount)) << c.name << " row " << row;
  }
}

// randomBelow must stay in [0, |n|) for negative bounds too. The magnitude is taken in 64 bits
// because -INT32_MIN does not fit in 32. A bound of 0 gives 0.
TEST(RandomFill, RandomBelowStaysInRangeForEveryBound) {
  table::RandomSource source(12345);
  for (std::int32_t n : {1, 2, 7, -7, 100000, INT32_MAX, INT32_MIN}) {
    for (int draw = 0; draw < 1000; ++draw) {
      const std::int64_t v = source.randomBelow(n);
      EXPECT_GE(v, 0) << "n = " << n;
      EXPECT_LT(v, n < 0 ? -static_cast<std::int64_t>(n) : n) << "n = " << n;
    }
  }
  EXPECT_EQ(source.randomBelow(0), 0);
}

// Seed 0 and a negative seed must also repeat draw for draw, and seeds one apart must already
// differ on their first draw.
TEST(RandomFill, GeneratorGivesNonNegative31BitValuesAndRepeatsPerSeed) {
  for (std::int64_t seed : {0LL, 1LL, 1'766'000'000LL, -5LL, 2'147'483'647LL}) {
    table::RandomSource a(seed);
    table::RandomSource b(seed);
    for (int i = 0; i < 100; ++i) {
      const std::int32_t v = a.next31();
      EXPECT_GE(v, 0);
      EXPECT_EQ(v, b.next31()) << "seed " << seed;
    }
  }
  table::RandomSource one(1'766'000'000), next(1'766'000'001);
  EXPECT_NE(one.next31(), next.next31()) << "consecutive seconds must give different tables";
}

// mekan refers into the allocated arrays, so arrays must be declared before it: members are
// initialized in declaration order.
class FillTest : public testing::Test {
 protected:
  window::EngineArraysPtr arrays = window::allocateEngineArrays();
  table::ValueTable& mekan = arrays->mekan;
};

// Row 500 is the first row past the 500 filled rows. Its sentinels -1 and -4 are below every
// column's range, so any write there would show. The callback's values must match what was stored
// for the same row.
TEST_F(FillTest, FillsRowsInColumnBoundsAndLeavesLaterRowsAlone) {
  mekan[500][0] = -1;
  mekan[500][3] = -4;
  std::vector<int> listed;
  table::fillRandomRows(mekan, 500, 100000, 42, [&](int row, const auto& values) {
    listed.push_back(row);
    for (int c = 0; c < columns; ++c) EXPECT_EQ(values[c], mekan[row][c]) << "row " << row;
  });
  // 500 rows falls in the every-hundredth range, so rows 0 through 400 are listed.
  EXPECT_EQ(listed, (std::vector<int>{0, 100, 200, 300, 400}));
  const std::int32_t bounds[columns] = {100000, 10001, 1001, 101};
  bool column0Varies = false;
  for (int r = 0; r < 500; ++r) {
    for (int c = 0; c < columns; ++c) {
      ASSERT_GE(mekan[r][c], 0);
      ASSERT_LT(mekan[r][c], bounds[c]);
    }
    // The range checks alone would pass a fill that writes one constant, so column 0 must take
    // more than one value.
    column0Varies |= mekan[r][0] != mekan[0][0];
  }
  EXPECT_TRUE(column0Varies);
  EXPECT_EQ(mekan[500][0], -1);
  EXPECT_EQ(mekan[500][3], -4);
}

// Known tables: the draws of the minimal standard generator (16807's successor, 48271) for the seed, each
// taken modulo its column's bound, row by row. Seed 7 draws 7 * 48271 = 337,897 first: 897 below 1000.
TEST_F(FillTest, KnownSeedsGiveKnownRows) {
  struct Row {
    int row;
    std::array<std::int32_t, 4> values;
  };
  struct Case {
    std::int64_t seed;
    std::int32_t width;
    int rowCount;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {7, 1000, 50, {{0, {897, 11, 3, 1}}, {1, {405, 77, 4, 1}}, {2, {190, 6, 1, 0}}, {49, {871, 94, 4, 1}}}},
      {-5,
       2'000'000'000,
       3,
       {{0, {147435376, 164877844, 16088719, 762894}},
        {1, {68814606, 140127956, 1581434, 766496}},
        {2, {1582896956, 150802814, 15181179, 54968}}}},
  };
  for (const Case& c : cases) {
    // Both cases fill the same arrays one after the other. Each compares only rows its own fill
    // wrote, so what the first case leaves behind does not matter.
    table::fillRandomRows(mekan, c.rowCount, c.width, c.seed, [](int, const auto&) {});
    for (const Row& row : c.rows) {
      for (int col = 0; col < columns; ++col) {
        EXPECT_EQ(mekan[row.row][col], row.values[col]) << "seed " << c.seed << ", row " << row.row;
      }
    }
  }
}

// No count of zero or below, INT32_MIN included, may call back or write, so row 0 still holds 0
// afterwards.
TEST_F(FillTest, NonPositiveRowCountsFillAndListNothing) {
  for (int rowCount : {0, -1, INT32_MIN}) {
    int calls = 0;
    table::fillRandomRows(mekan, rowCount, 100000, 1, [&](int, const auto&) { ++calls; });
    EXPECT_EQ(calls, 0);
  }
  EXPECT_EQ(mekan[0][0], 0);
}

// INT32_MAX rows is cut to table::rowCap. Above 200,000 rows only every thousandth row is listed,
// so the expected last row, rowCap - 1000, holds when rowCap is a multiple of 1000. The sentinel
// at row rowCap must survive.
TEST_F(FillTest, RowCountAboveTheCapStopsAtTheCap) {
  mekan[table::rowCap][0] = 77;
  int lastListed = -1;
  table::fillRandomRows(mekan, INT32_MAX, 0, 1, [&](int row, const auto&) { lastListed = row; });
  EXPECT_EQ(lastListed, table::rowCap - 1000);
  EXPECT_EQ(mekan[table::rowCap][0], 77);
}

#if !defined(__SANITIZE_ADDRESS__)
// Allocates the arrays in an address space too small for them; exits 3 on std::bad_alloc.
[[noreturn]] void allocateWithTooLittleMemory() {
  // The soft and hard limits are set alike, so the child cannot raise the cap again before
  // allocating.
  const rlimit limit = {rlim_t{1} << 30, rlim_t{1} << 30};
  setrlimit(RLIMIT_AS, &limit);
  try {
    window::allocateEngineArrays();
  } catch (const std::bad_alloc& error) {
    std::fprintf(stderr, "%s\n", error.what());
    // std::_Exit ends the child at once, with no destructors or atexit handlers, so the exit code
    // alone tells which path ran. An exit of 0 means the allocation succeeded, and the test fails.
    std::_Exit(3);
  }
  std::_Exit(0);
}

TEST(EngineArrays, FailedAllocationThrowsBadAlloc) {
  // EXPECT_EXIT runs the call in a child process, so the lowered limit never reaches the rest of
  // the suite. The child's stderr must also contain "bad_alloc".
  EXPECT_EXIT(allocateWithTooLittleMemory(), testing::ExitedWithCode(3), "bad_alloc");
}
#endif

}  // namespace

/*
 * Tests the residue engine against the exact reference: reduceRows filling the residue table, the
 * Parça, Mekan and Zaman residue loops with their progress callbacks, and wholeResidue of doubles.
 * A suite fixture allocates the window's arrays once and builds the modulus tables. Each test then
 * writes the table rows and residues it needs into those shared arrays, and later tests find
 * whatever earlier ones left. Results are compared with cpp_int sums reduced modulo each working
 * prime.
 */
#include "residue/residue_workloads.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "residue/reduction.h"
#include "residue/workload_runs.h"
#include "table/workload.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/residue_numbers.h"
#include "window/engine_arrays.h"

using table::columns;
using table::Workload;

namespace residue {
namespace {

using reference::cpp_int;

// The window's arrays with the modulus tables built; the table and its residues are filled per test.
class ResidueEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // release() hands ownership to the static raw pointer, so the arrays outlive every test in the
    // suite; TearDownTestSuite takes ownership back.
    arrays = window::allocateEngineArrays().release();
    // The modulus tables that reduceRows and the lookups read must be built before any test runs.
    residue::buildTables(arrays->residue);
  }
  static void TearDownTestSuite() {
    // Wrapping the pointer again frees the arrays when owner leaves scope.
    const window::EngineArraysPtr owner(arrays);
    arrays = nullptr;
  }

  // Builds a lookup view over the shared residue arrays each time it is called.
  static ResidueLookups lookups() { return ResidueLookups::of(arrays->residue); }

  static window::EngineArrays* arrays;
};
window::EngineArrays* ResidueEngineTest::arrays = nullptr;

// ---- the reduction step ------------------------------------------------------------------------------

TEST_F(ResidueEngineTest, ReductionIntoZeroToPMinusOne) {
  // clang-format off
  const std::int32_t values[] = {
      0, 1, -1, -7,                       // -7 mod 5 = 3
      60, 61, -61, 122,                   // multiples of the largest modulus and their neighbours
      INT32_MIN, INT32_MAX, -INT32_MAX, INT32_MIN + 1,
      2 * 3 * 5 * 7 * 11 * 13 * 17 * 19, -(2 * 3 * 5 * 7 * 11 * 13 * 17 * 19), 1 << 30, -(1 << 30),
  };
  // clang-format on
  constexpr int rows = sizeof values / sizeof values[0] / columns;
  // 1000 lies outside every residue range 0..60, so any write over it shows.
  constexpr std::int32_t untouched = 1'000;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) arrays->mekan[r][c] = values[r * columns + c];
  }
  for (int c = 0; c < columns; ++c) {
    // Row `rows` lies just past the reduced rows; indices 0, 1 and 20 lie outside the working
    // range.
    for (const int q : {0, 1, 2, 19, 20}) arrays->residue.residues[rows][c][q] = untouched;
    for (const int q : {0, 1, 20, 49}) arrays->residue.residues[0][c][q] = untouched;
  }
  // The 16 values fill 4 rows of 4 columns, and exactly those 4 rows are reduced.
  reduceRows(arrays->mekan, rows, arrays->residue.primes, arrays->residue.residues);
  EXPECT_EQ(arrays->residue.residues.at(0, 3, 4), 3) << "-7 mod 5";
  EXPECT_EQ(arrays->residue.residues.at(2, 0, 2), 0) << "INT32_MIN mod 2";
  EXPECT_EQ(arrays->residue.residues.at(2, 0, 19), 2) << "INT32_MIN mod 61: 2^31 = 61 * 35,204,650 - 2";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Each working residue must equal the floor modulus of the original value.
      for (int q = 2; q < residue::workingBound; ++q) {
        ASSERT_EQ(arrays->residue.residues.at(r, c, q),
                  reference::residueOf(values[r * columns + c], reference::moduli[q]))
            << "row " << r << ", column " << c << ", index " << q;
      }
    }
  }
  for (int c = 0; c < columns; ++c) {
    for (const int q : {0, 1, 2, 19, 20})
      EXPECT_EQ(arrays->residue.residues.at(rows, c, q), untouched) << "past the rows";
    for (const int q : {0, 1, 20, 49})
      EXPECT_EQ(arrays->residue.residues.at(0, c, q), untouched) << "outside 2..19";
  }
  // Counts of 0 or less, INT_MIN among them, must write nothing; the sentinel is reset before each
  // call.
  for (const int rowCount : {0, -1, INT_MIN}) {
    arrays->residue.residues[0][0][2] = untouched;
    reduceRows(arrays->mekan, rowCount, arrays->residue.primes, arrays->residue.residues);
    EXPECT_EQ(arrays->residue.residues.at(0, 0, 2), untouched) << rowCount;
  }
}

// ---- the workloads -----------------------------------------------------------------------------------

struct WorkloadRun {
  // result holds one residue per modulus index, and progress records each index the callback
  // receives, in call order.
  ResidueVector result{};
  std::vector<int> progress;
};

WorkloadRun runResidues(Workload workload, const ResidueLookups& lookups, int rowCount) {
  WorkloadRun run;
  // -1 is no valid residue, so any entry the workload leaves unwritten is easy to spot.
  run.result.fill(-1);
  const ModulusProgress progress = [&run](int q) { run.progress.push_back(q); };
  switch (workload) {
    case Workload::parca:
      parcaResidues(lookups, rowCount, run.result, progress);
      break;
    case Workload::mekan:
      mekanResidues(lookups, rowCount, run.result, progress);
      break;
    case Workload::zaman:
      zamanResidues(lookups, rowCount, run.result, progress);
      break;
    // Dalga has no residue path, so this records a failure and returns the run still filled with
    // -1.
    case Workload::dalga:  // no residue loops: Dalga is read in doubles
      ADD_FAILURE() << "Dalga has no residue loops";
      break;
  }
  return run;
}

TEST_F(ResidueEngineTest, WorkloadsGiveTheExactResultModuloEachPrime) {
  // A new seed on each run, printed in the trace so that a failing table can be drawn again.
  const auto seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const Workload residueWorkloads[] = {Workload::parca, Workload::mekan, Workload::zaman};
  for (int rowCount = 1; rowCount <= 7; ++rowCount) {
    // Full 32-bit values, the extremes among them.
    for (int r = 0; r < rowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        const auto draw = static_cast<std::int32_t>(random());
        // Draws with remainder 0 or 1 by 7 become INT32_MIN or INT32_MAX, so the extremes turn up
        // often among ordinary full-range values.
        arrays->mekan[r][c] = draw % 7 == 0 ? INT32_MIN : draw % 7 == 1 ? INT32_MAX : draw;
      }
    }
    // The residues must be refreshed for these rows before the workloads read them through the
    // lookups.
    reduceRows(arrays->mekan, rowCount, arrays->residue.primes, arrays->residue.residues);
    // The exact sums come from the same first rowCount rows.
    const reference::ExactSums sums = reference::exactSumsByLoops({arrays->mekan, rowCount});
    for (const Workload workload : residueWorkloads) {
      const cpp_int exact = sums.of(workload);
      const WorkloadRun run = runResidues(workload, lookups(), rowCount);
      for (int q = 2; q < residue::workingBound; ++q) {
        // Exact sums may be negative; residueOf maps them into 0..p-1, as the engine's result must
        // be.
        ASSERT_EQ(run.result[q], reference::residueOf(exact, reference::moduli[q]))
            << reference::name(workload) << ", X = " << rowCount << ", index " << q << ", exact " << exact;
      }
      EXPECT_EQ(run.result[0], -1) << "entries 0 and 1 are left alone";
      EXPECT_EQ(run.result[1], -1);
    }
  }
}

TEST_F(ResidueEngineTest, ProgressAndEmptyRuns) {
  std::vector<int> perModulus;
  // Parça and Zaman report each working index once, in ascending order.
  for (int q = 2; q < residue::workingBound; ++q) perModulus.push_back(q);
  std::vector<int> perOuterStep;  // Mekan over 3 rows: each index three times
  // Mekan over 3 rows reports each index once per outer step: 2, 2, 2, 3, 3, 3 and so on.
  for (int q = 2; q < residue::workingBound; ++q) perOuterStep.insert(perOuterStep.end(), 3, q);
  struct Row {
    const char* name;
    Workload workload;
    int rowCount;
    std::vector<int> progress;
  };
  // Parça and Zaman still report every modulus when there are no rows, while Mekan reports nothing
  // because it takes no outer step.
  const Row rows[] = {
      {"Parça, once per modulus", Workload::parca, 3, perModulus},
      {"Zaman, once per modulus", Workload::zaman, 3, perModulus},
      {"Mekan, once per outer step", Workload::mekan, 3, perOuterStep},
      {"Parça, no rows", Workload::parca, 0, perModulus},
      {"Zaman, negative row count", Workload::zaman, -5, perModulus},
      {"Mekan, no rows: no outer step", Workload::mekan, 0, {}},
      {"Mekan, INT_MIN rows", Workload::mekan, INT_MIN, {}},
  };
  for (const Row& row : rows) {
    const WorkloadRun run = runResidues(row.workload, lookups(), row.rowCount);
    EXPECT_EQ(run.progress, row.progress) << row.name;
    // Empty runs must still write 0 into every working entry instead of leaving the -1 fill.
    if (row.rowCount <= 0) {
      for (int q = 2; q < residue::workingBound; ++q)
        EXPECT_EQ(run.result[q], 0) << row.name << ", index " << q;
    }
  }
  // An index outside the working range gives 0 for each workload, also for -1 and for workingBound
  // itself.
  EXPECT_EQ(parcaResidue(lookups(), 3, 1), 0) << "outside the working indices";
  EXPECT_EQ(zamanResidue(lookups(), 3, residue::workingBound), 0);
  EXPECT_EQ(mekanResidue(lookups(), 3, -1, [](int) {}), 0);
}

// ---- residues of a double ----------------------------------------------------------------------------

TEST(WholeResidue, ExactForEveryFiniteDouble) {
  struct Row {
    const char* name;
    double value;
  };
  const Row rows[] = {
      {"zero", 0.0},
      {"negative zero", -0.0},
      {"one", 1.0},
      {"minus four", -4.0},
      {"fraction dropped", 12.75},
      {"negative fraction dropped", -12.75},
      {"below one", -0.5},
      {"2^53 - 1", 9'007'199'254'740'991.0},
      {"2^53 + 2", 9'007'199'254'740'994.0},
      {"-(2^53 + 2)", -9'007'199'254'740'994.0},
      {"2^63", 9'223'372'036'854'775'808.0},
      {"-2^63", -9'223'372'036'854'775'808.0},
      {"2^64 + 2^12", 18'446'744'073'709'555'712.0},
      {"1e23", 1e23},
      {"-1e23", -1e23},
      {"2^1023", std::ldexp(1.0, 1023)},
      {"largest double", DBL_MAX},
      {"most negative double", -DBL_MAX},
      {"smallest subnormal", DBL_TRUE_MIN},
  };
  // Beyond the working primes: 1, which takes every value to 0, plus 1000 and INT32_MAX, to test
  // wholeResidue for any positive modulus.
  const std::int32_t moduli[] = {1, 2, 3, 5, 7, 59, 61, 1'000, INT32_MAX};
  for (const Row& row : rows) {
    // trunc drops the fraction toward zero, so -12.75 becomes -12 and -0.5 becomes zero; the whole
    // number is then exact in cpp_int.
    const cpp_int whole(std::trunc(row.value));
    for (const std::int32_t p : moduli) {
      // Floor modulus of the truncated value, for example -12 mod 5 = 3 and -12 mod 1 = 0.
      EXPECT_EQ(wholeResidue(row.value, p), reference::residueOf(whole, p)) << row.name << " mod " << p;
    }
  }
  // A negative whole number maps into 0..p-1: -4 + 5 = 1.
  EXPECT_EQ(wholeResidue(-4.0, 5), 1);
  // NaN and the infinities have no whole part and give 0.
  for (const double notFinite : {NAN, INFINITY, -INFINITY}) EXPECT_EQ(wholeResidue(notFinite, 61), 0);
  // A modulus of 0 or less also gives 0.
  EXPECT_EQ(wholeResidue(10.0, 0), 0);
  EXPECT_EQ(wholeResidue(10.0, -3), 0);
}

}  // namespace
}  // namespace residue

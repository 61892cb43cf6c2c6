// The cost model of a click: the exact innermost steps of each handler's loops, the cost of a step measured
// here, and when a run is expected to take longer than a limit.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "residue/modulus_tables.h"
#include "residue/reduction.h"
#include "residue/workload_runs.h"
#include "window/button_costs.h"
#include "window/engine_arrays.h"

namespace window {

// Counts beyond 64 bits, in decimal.
std::string decimal(StepCount count) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(count % 10)));
    count /= 10;
  } while (count != 0);
  return digits;
}

void PrintTo(const LoopSteps& loop, std::ostream* out) {
  *out << "{nest " << static_cast<int>(loop.nest) << ", " << decimal(loop.steps) << " steps}";
}

}  // namespace window

namespace {

using table::Workload;
using window::Button;
using window::LoopNest;
using window::LoopSteps;
using window::StepCount;

constexpr StepCount tenTo12 = 1'000'000'000'000;

TEST(InnermostSteps, EachHandlerWorkloadAndRowCount) {
  struct Case {
    const char* name;
    Button handler;
    Workload workload;
    int rows;
    window::ZamanChoice zaman;
    std::vector<LoopSteps> expected;
  };
  constexpr window::ZamanChoice both{true, true}, runningSum{true, false}, product{false, true},
      neither{false, false};
  const Case cases[] = {
      {"say Dalga", Button::count, Workload::dalga, 3, both, {{LoopNest::dalgaDirect, 9}}},
      {"say Parça at the cap",
       Button::count,
       Workload::parca,
       2'000'000,
       both,
       {{LoopNest::parcaDirect, StepCount{8'000'000} * tenTo12}}},
      {"say Mekan at the cap: 1.6·10^25, beyond 64 bits",
       Button::count,
       Workload::mekan,
       2'000'000,
       both,
       {{LoopNest::mekanDirect, StepCount{16} * tenTo12 * tenTo12}}},
      {"say Mekan above the cap counts the capped rows",
       Button::count,
       Workload::mekan,
       3'000'000,
       both,
       {{LoopNest::mekanDirect, StepCount{16} * tenTo12 * tenTo12}}},
      {"say Zaman, both parts",
       Button::count,
       Workload::zaman,
       10,
       both,
       {{LoopNest::zamanDirectBoth, 10'000}}},
      {"say Zaman, running sum only",
       Button::count,
       Workload::zaman,
       10,
       runningSum,
       {{LoopNest::zamanDirectRunningSum, 10'000}}},
      {"say Zaman, product only",
       Button::count,
       Workload::zaman,
       10,
       product,
       {{LoopNest::zamanDirectProduct, 10'000}}},
      {"say Zaman, neither part: the loops still run",
       Button::count,
       Workload::zaman,
       10,
       neither,
       {{LoopNest::zamanDirectNeither, 10'000}}},
      {"oku Dalga runs the direct loops",
       Button::read,
       Workload::dalga,
       50,
       both,
       {{LoopNest::dalgaDirect, 2500}}},
      {"oku Parça: one X^3 nest per modulus",
       Button::read,
       Workload::parca,
       1000,
       both,
       {{LoopNest::parcaResidues, StepCount{18} * 1'000'000'000}}},
      {"oku Mekan at the cap",
       Button::read,
       Workload::mekan,
       2'000'000,
       both,
       {{LoopNest::mekanResidues, StepCount{18 * 16} * tenTo12 * tenTo12}}},
      {"oku Zaman ignores the parts",
       Button::read,
       Workload::zaman,
       7,
       neither,
       {{LoopNest::zamanResidues, 18 * 2401}}},
      {"topla Dalga runs the direct loops",
       Button::sum,
       Workload::dalga,
       10,
       both,
       {{LoopNest::dalgaDirect, 100}}},
      {"topla Parça: two X^2 passes", Button::sum, Workload::parca, 10, both, {{LoopNest::parcaSummed, 200}}},
      {"topla Mekan: two X^2 passes",
       Button::sum,
       Workload::mekan,
       2'000'000,
       both,
       {{LoopNest::mekanSummed, StepCount{8} * tenTo12}}},
      {"topla Zaman, both parts",
       Button::sum,
       Workload::zaman,
       10,
       both,
       {{LoopNest::zamanProductPass, 100}, {LoopNest::zamanRunningPass, 1000}}},
      {"topla Zaman, product only",
       Button::sum,
       Workload::zaman,
       10,
       product,
       {{LoopNest::zamanProductPass, 100}}},
      {"topla Zaman, running sum only",
       Button::sum,
       Workload::zaman,
       10,
       runningSum,
       {{LoopNest::zamanRunningPass, 1000}}},
      {"topla Zaman, neither part: no loop", Button::sum, Workload::zaman, 10, neither, {}},
      {"no rows", Button::count, Workload::mekan, 0, both, {}},
      {"negative rows", Button::read, Workload::parca, -5, both, {}},
      {"one row", Button::read, Workload::mekan, 1, both, {{LoopNest::mekanResidues, 18}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::innermostSteps(c.handler, c.workload, c.rows, c.zaman), c.expected) << c.name;
  }
}

class RunCostTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    arrays = window::allocateEngineArrays().release();
    residue::buildTables(arrays->residue);
    // A random table, as the window holds after a fill, and its residues.
    std::mt19937 random(15);
    std::uniform_int_distribution<std::int32_t> value(0, 99'999);
    constexpr int rows = 20'000;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < table::columns; ++c) arrays->mekan[r][c] = value(random);
    }
    residue::reduceRows(arrays->mekan, rows, arrays->residue.primes, arrays->residue.residues);
  }
  static void TearDownTestSuite() { window::EngineArraysPtr owner(arrays); }

  static window::EngineArrays* arrays;
};
window::EngineArrays* RunCostTest::arrays = nullptr;

// Every nest's measured cost is a real time per step, and no slower than the model's ceiling assumes: a
// nest above it could be left unmeasured where it would take longer than the limit.
TEST_F(RunCostTest, EveryNestMeasuresWithinTheCeiling) {
  for (int n = 0; n < window::loopNestCount; ++n) {
    const double seconds = window::measureSecondsPerStep(static_cast<LoopNest>(n), *arrays);
    EXPECT_TRUE(std::isfinite(seconds)) << "nest " << n;
    EXPECT_GT(seconds, 0) << "nest " << n;
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)  // the ceiling holds for the optimised program
    EXPECT_LT(seconds, window::ButtonCosts::slowestSecondsPerStep) << "nest " << n;
#endif
  }
}

TEST_F(RunCostTest, ExpectedTimeAgainstTheLimit) {
  window::ButtonCosts costs(*arrays);
  // 10^8 steps stay within a minute even at the ceiling: nothing is measured.
  EXPECT_FALSE(costs.expectedSecondsOver({{LoopNest::mekanDirect, 100'000'000}}, 60));
  EXPECT_FALSE(costs.measured(LoopNest::mekanDirect));
  // 10^9 steps might not: the nest is measured, and at its real cost they are within the limit when a step
  // takes less than 60 ns.
  const auto billion = costs.expectedSecondsOver({{LoopNest::mekanDirect, 1'000'000'000}}, 60);
  EXPECT_TRUE(costs.measured(LoopNest::mekanDirect));
  EXPECT_EQ(billion.has_value(), costs.secondsPerStep(LoopNest::mekanDirect) > 60e-9);

  // With known costs the expectation is their sum of products, asked only beyond the limit.
  costs.setSecondsPerStep(LoopNest::zamanProductPass, 1e-6);
  costs.setSecondsPerStep(LoopNest::zamanRunningPass, 1e-8);
  const auto zaman = [](int rows) {
    return window::innermostSteps(Button::sum, Workload::zaman, rows, {true, true});
  };
  EXPECT_FALSE(costs.expectedSecondsOver(zaman(1000), 60));          // 1 s + 10 s
  const auto expected = costs.expectedSecondsOver(zaman(2000), 60);  // 4 s + 80 s
  ASSERT_TRUE(expected);
  EXPECT_DOUBLE_EQ(*expected, 84.0);
  EXPECT_FALSE(costs.expectedSecondsOver(zaman(2000), 84.5));

  // Steps that may exceed the limit have their nest measured.
  const auto dalga = costs.expectedSecondsOver({{LoopNest::dalgaDirect, StepCount{4} * tenTo12}}, 60);
  EXPECT_TRUE(costs.measured(LoopNest::dalgaDirect));
  ASSERT_TRUE(dalga);
  EXPECT_DOUBLE_EQ(*dalga, 4e12 * costs.secondsPerStep(LoopNest::dalgaDirect));
}

}  // namespace

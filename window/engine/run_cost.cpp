/*
 * Works out how long a handler's click would take in the engine. innermostSteps lists the loop
 * nests a handler runs for a workload and Zaman's check boxes, nestSteps gives each nest's exact
 * innermost-step count from its shape, and measureSecondsPerStep turns timed runs of the real
 * kernel into seconds per step. RunCosts caches one measured cost per nest and, in
 * expectedSecondsOver, first bounds the total with a pessimistic per-step cost, measuring unknown
 * nests only when that bound exceeds the limit. Measured runs write their results and progress
 * into two file-level volatile sinks.
 */
#include "window/engine/run_cost.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "residue/residue_workloads.h"
#include "window/engine/direct_workloads.h"
#include "window/engine/summation.h"

namespace engine {
namespace {

// Innermost steps of a nest: multiplier · X^exponent.
struct Shape {
  int multiplier;
  int exponent;
};

// The direct nests at the end of the switch, and any value outside the enumeration, take the
// default shape of one X^4.
Shape shapeOf(LoopNest nest) {
  switch (nest) {
    case LoopNest::dalgaDirect:
    case LoopNest::zamanProductPass:
      return {1, 2};
    case LoopNest::parcaSummed:
    case LoopNest::mekanSummed:
      return {2, 2};
    case LoopNest::parcaDirect:
    case LoopNest::zamanRunningPass:
      return {1, 3};
    case LoopNest::parcaResidues:
      // One copy of the loop per modulus index 2..workingBound − 1, the range reduceRows fills.
      return {residue::workingBound - 2, 3};
    case LoopNest::mekanResidues:
    case LoopNest::zamanResidues:
      return {residue::workingBound - 2, 4};
    case LoopNest::mekanDirect:
    case LoopNest::zamanDirectBoth:
    case LoopNest::zamanDirectRunningSum:
    case LoopNest::zamanDirectProduct:
    case LoopNest::zamanDirectNeither:
      break;
  }
  return {1, 4};
}

// The four combinations of the check boxes map to four nests, since each takes different branches
// per step.
LoopNest zamanDirectNest(ZamanChoice zaman) {
  if (zaman.runningSum && zaman.product) return LoopNest::zamanDirectBoth;
  if (zaman.runningSum) return LoopNest::zamanDirectRunningSum;
  if (zaman.product) return LoopNest::zamanDirectProduct;
  return LoopNest::zamanDirectNeither;
}

// Where the measured runs leave what they compute and report, so that no run can be left out.
volatile double resultSink;
// Volatile stores cannot be dropped, so the kernels feeding them must run in full.
volatile int progressSink;

// The handlers set the progress bar's position, a store and a compare; the measured runs store it too.
void storePosition(int position) {
  progressSink = position;
}

// One run of the nest's kernel over `rows` rows, in seconds.
double timedRun(LoopNest nest, const WindowArrays& arrays, int rows) {
  const ValueTable& mekan = arrays.mekan;
  // Built before the clock starts, so the setup is not part of the timed span.
  const ResidueLookups lookups{arrays.residues, arrays.primes, arrays.mulTable, arrays.addTable,
                               arrays.subTable};
  ResidueVector residuesOut{};
  const auto zamanDirectWith = [&](bool runningSum, bool product) {
    // Volatile reads keep the compiler from specializing zamanDirect to constant parts, so the
    // timed run branches as a click with unknown box states does.
    const volatile bool runningSumState = runningSum;
    const volatile bool productState = product;
    return zamanDirect(mekan, rows, ZamanParts{runningSumState, productState}, storePosition);
  };
  const auto start = std::chrono::steady_clock::now();
  double result = 0;
  switch (nest) {
    case LoopNest::dalgaDirect:
      result = dalgaDirect(mekan, rows, storePosition);
      break;
    case LoopNest::parcaDirect:
      result = parcaDirect(mekan, rows, storePosition);
      break;
    case LoopNest::mekanDirect:
      result = mekanDirect(mekan, rows, storePosition);
      break;
    case LoopNest::zamanDirectBoth:
      result = zamanDirectWith(true, true);
      break;
    case LoopNest::zamanDirectRunningSum:
      result = zamanDirectWith(true, false);
      break;
    case LoopNest::zamanDirectProduct:
      result = zamanDirectWith(false, true);
      break;
    case LoopNest::zamanDirectNeither:
      result = zamanDirectWith(false, false);
      break;
    case LoopNest::parcaResidues:
      parcaResidues(lookups, rows, residuesOut, storePosition);
      break;
    case LoopNest::mekanResidues:
      mekanResidues(lookups, rows, residuesOut, storePosition);
      break;
    case LoopNest::zamanResidues:
      zamanResidues(lookups, rows, residuesOut, storePosition);
      break;
    case LoopNest::parcaSummed:
      result = parcaSummed(mekan, rows, storePosition);
      break;
    case LoopNest::mekanSummed:
      result = mekanSummed(mekan, rows, storePosition);
      break;
    case LoopNest::zamanProductPass: {
      const double x = rows;
      result = scaledProductPass(mekan, rows, x * x, 1, 0, noProgress, noProgress);
      break;
    }
    case LoopNest::zamanRunningPass:
      result = zamanRunningPass(mekan, rows, storePosition);
      break;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // Summed after the clock stops; the non-residue nests leave residuesOut at its initial values.
  for (const std::int32_t r : residuesOut) result += r;
  resultSink = result;
  return elapsed.count();
}

}  // namespace

// Example: zamanRunningPass at 200 rows gives 200³ = 8,000,000 steps; any nest at 0 rows gives 0.
StepCount nestSteps(LoopNest nest, int rowCount) {
  if (rowCount <= 0) return 0;
  const Shape shape = shapeOf(nest);
  StepCount steps = static_cast<StepCount>(shape.multiplier);
  for (int k = 0; k < shape.exponent; ++k) steps *= static_cast<StepCount>(rowCount);
  return steps;
}

std::vector<LoopSteps> innermostSteps(Handler handler, Workload workload, int rowCount, ZamanChoice zaman) {
  // Rows beyond rowCap are counted as rowCap, matching the handlers.
  const int rows = std::min(rowCount, rowCap);
  std::vector<LoopNest> nests;
  switch (handler) {
    case Handler::count:
      switch (workload) {
        case Workload::dalga:
          nests = {LoopNest::dalgaDirect};
          break;
        case Workload::parca:
          nests = {LoopNest::parcaDirect};
          break;
        case Workload::mekan:
          nests = {LoopNest::mekanDirect};
          break;
        case Workload::zaman:
          nests = {zamanDirectNest(zaman)};
          break;
      }
      break;
    case Handler::read:
      switch (workload) {
        case Workload::dalga:
          nests = {LoopNest::dalgaDirect};
          break;
        case Workload::parca:
          nests = {LoopNest::parcaResidues};
          break;
        case Workload::mekan:
          nests = {LoopNest::mekanResidues};
          break;
        case Workload::zaman:
          // The read handler ignores the Zaman check boxes.
          nests = {LoopNest::zamanResidues};
          break;
      }
      break;
    case Handler::sum:
      switch (workload) {
        case Workload::dalga:
          nests = {LoopNest::dalgaDirect};
          break;
        case Workload::parca:
          nests = {LoopNest::parcaSummed};
          break;
        case Workload::mekan:
          nests = {LoopNest::mekanSummed};
          break;
        case Workload::zaman:
          // Product pass first, then running pass; neither ticked leaves no nest.
          if (zaman.product) nests.push_back(LoopNest::zamanProductPass);
          if (zaman.runningSum) nests.push_back(LoopNest::zamanRunningPass);
          break;
      }
      break;
  }
  std::vector<LoopSteps> result;
  for (const LoopNest nest : nests) {
    const StepCount steps = nestSteps(nest, rows);
    // Filters out every nest when rows is 0 or less.
    if (steps > 0) result.push_back({nest, steps});
  }
  return result;
}

double measureSecondsPerStep(LoopNest nest, const WindowArrays& arrays) {
  constexpr double shortestSpan = 0.015;  // a run this long is timed well by a steady clock
  const Shape shape = shapeOf(nest);
  // About 10^5 steps to begin with: a few microseconds on any machine.
  int rows = std::max(2, static_cast<int>(std::pow(1e5 / shape.multiplier, 1.0 / shape.exponent)));
  double fastest = timedRun(nest, arrays, rows);
  while (fastest < shortestSpan && rows < rowCap) {
    // Aim past the span, growing the steps at most a hundredfold per round.
    const double growth = std::clamp(1.5 * shortestSpan / std::max(fastest, 1e-7), 2.0, 100.0);
    // For an X³ nest at 46 rows, ∛22.5 ≈ 2.823 gives ceil(129.9) = 130 rows.
    const double next = std::ceil(rows * std::pow(growth, 1.0 / shape.exponent));
    // Growing by at least one row ends the loop; at rowCap it stops even below the span.
    rows = static_cast<int>(std::clamp(next, rows + 1.0, static_cast<double>(rowCap)));
    fastest = timedRun(nest, arrays, rows);
  }
  // The fastest of three: another program on the machine can only make a run slower.
  for (int repeat = 0; repeat < 2; ++repeat) fastest = std::min(fastest, timedRun(nest, arrays, rows));
  // The loop's last run and the two repeats share this row count, so its steps divide the fastest
  // time.
  return fastest / static_cast<double>(nestSteps(nest, rows));
}

double RunCosts::secondsPerStep(LoopNest nest) {
  std::optional<double>& cost = secondsPerStep_[index(nest)];
  // Measured once per nest on the calling thread; a cost set directly is kept.
  if (!cost) cost = measureSecondsPerStep(nest, arrays_);
  return *cost;
}

std::optional<double> RunCosts::expectedSecondsOver(const std::vector<LoopSteps>& steps,
                                                    double limitSeconds) {
  // A ceiling without measuring: 2·10^7 unmeasured steps at 10^-7 s give 2 s, so a 3 s limit
  // returns none at once.
  long double slowest = 0;
  for (const LoopSteps& loop : steps) {
    const std::optional<double>& cost = secondsPerStep_[index(loop.nest)];
    slowest += static_cast<long double>(loop.steps) * (cost ? *cost : slowestSecondsPerStep);
  }
  if (slowest <= limitSeconds) return std::nullopt;
  long double expected = 0;
  // Each nest not yet measured is measured now, and the precise total decides.
  for (const LoopSteps& loop : steps)
    expected += static_cast<long double>(loop.steps) * secondsPerStep(loop.nest);
  if (expected <= limitSeconds) return std::nullopt;
  return static_cast<double>(expected);
}

}  // namespace engine

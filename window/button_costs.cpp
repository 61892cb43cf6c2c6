/*
 * Estimates how long a button's handler would keep the window busy. innermostSteps picks the loop
 * nests a handler runs for a workload and Zaman's check boxes, and nestSteps counts each nest's
 * innermost steps as multiplier · X^exponent from shapeOf. measureSecondsPerStep times the real
 * kernel through timedRun on growing row counts to get the seconds per step. ButtonCosts keeps one
 * such cost per nest, measured on first need. expectedSecondsOver multiplies each nest's steps by
 * its cost and measures only when a pessimistic bound cannot settle the answer.
 */
#include "window/button_costs.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "residue/residue_workloads.h"
#include "table/direct_workloads.h"
#include "table/summation.h"

namespace window {
namespace {

// Innermost steps of a nest: multiplier · X^exponent.
struct Shape {
  int multiplier;
  int exponent;
};

// The five four-deep direct nests at the end fall out of the switch to the default of one X^4, as
// would any value outside the enumeration.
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
      // A residue nest runs one copy of its loop per modulus index from 2 to workingBound − 1,
      // hence workingBound − 2 copies.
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

// Each pair of check-box states is a nest of its own, because the kernel takes different branches
// on every step and so costs differently.
LoopNest zamanDirectNest(ZamanChoice zaman) {
  if (zaman.runningSum && zaman.product) return LoopNest::zamanDirectBoth;
  if (zaman.runningSum) return LoopNest::zamanDirectRunningSum;
  if (zaman.product) return LoopNest::zamanDirectProduct;
  return LoopNest::zamanDirectNeither;
}

// Where the measured runs leave what they compute and report, so that no run can be left out.
volatile double resultSink;
// Being volatile, each store must really happen, so the compiler cannot drop a kernel whose result
// or progress would otherwise go unused.
volatile int progressSink;

// The handlers set the progress bar's position, a store and a compare; the measured runs store it too.
void storePosition(int position) {
  progressSink = position;
}

// One run of the nest's kernel over `rows` rows, in seconds.
double timedRun(LoopNest nest, const EngineArrays& arrays, int rows) {
  const table::ValueTable& mekan = arrays.mekan;
  const auto lookups = residue::ResidueLookups::of(arrays.residue);
  residue::ResidueVector residuesOut{};
  const auto zamanDirectWith = [&](bool runningSum, bool product) {
    // Read through volatile, the parts are unknown to the compiler, so it cannot build a copy of
    // zamanDirect specialized to constant parts; the timed branches then match a click, where the
    // parts come from the check boxes at run time.
    const volatile bool runningSumState = runningSum;
    const volatile bool productState = product;
    return table::zamanDirect(mekan, rows, table::ZamanParts{runningSumState, productState}, storePosition);
  };
  // The lookups and the output vector are set up before the clock starts, and the residues are
  // folded into the result after it stops, so only the kernel is timed; for non-residue nests
  // residuesOut keeps its initial values.
  const auto start = std::chrono::steady_clock::now();
  double result = 0;
  switch (nest) {
    case LoopNest::dalgaDirect:
      result = table::dalgaDirect(mekan, rows, storePosition);
      break;
    case LoopNest::parcaDirect:
      result = table::parcaDirect(mekan, rows, storePosition);
      break;
    case LoopNest::mekanDirect:
      result = table::mekanDirect(mekan, rows, storePosition);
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
      residue::parcaResidues(lookups, rows, residuesOut, storePosition);
      break;
    case LoopNest::mekanResidues:
      residue::mekanResidues(lookups, rows, residuesOut, storePosition);
      break;
    case LoopNest::zamanResidues:
      residue::zamanResidues(lookups, rows, residuesOut, storePosition);
      break;
    case LoopNest::parcaSummed:
      result = table::parcaSummed(mekan, rows, storePosition);
      break;
    case LoopNest::mekanSummed:
      result = table::mekanSummed(mekan, rows, storePosition);
      break;
    case LoopNest::zamanProductPass: {
      const double x = rows;
      result = table::scaledProductPass(mekan, rows, x * x, 1, 0, table::noProgress, table::noProgress);
      break;
    }
    case LoopNest::zamanRunningPass:
      result = table::zamanRunningPass(mekan, rows, storePosition);
      break;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  for (const std::int32_t r : residuesOut) result += r;
  resultSink = result;
  return elapsed.count();
}

}  // namespace

// Exact in 128 bits and not capped at rowCap: parcaSummed at 1000 rows gives 2 · 1000 · 1000 =
// 2,000,000 steps, and mekanDirect gives 10^12.
StepCount nestSteps(LoopNest nest, int rowCount) {
  if (rowCount <= 0) return 0;
  const Shape shape = shapeOf(nest);
  StepCount steps = static_cast<StepCount>(shape.multiplier);
  for (int k = 0; k < shape.exponent; ++k) steps *= static_cast<StepCount>(rowCount);
  return steps;
}

std::vector<LoopSteps> innermostSteps(Button handler, table::Workload workload, int rowCount,
                                      ZamanChoice zaman) {
  // Capped as the handlers cap it, so any row count past rowCap costs the same as rowCap.
  const int rows = std::min(rowCount, table::rowCap);
  std::vector<LoopNest> nests;
  switch (handler) {
    case Button::count:
      switch (workload) {
        case table::Workload::dalga:
          nests = {LoopNest::dalgaDirect};
          break;
        case table::Workload::parca:
          nests = {LoopNest::parcaDirect};
          break;
        case table::Workload::mekan:
          nests = {LoopNest::mekanDirect};
          break;
        case table::Workload::zaman:
          nests = {zamanDirectNest(zaman)};
          break;
      }
      break;
    case Button::read:
      switch (workload) {
        case table::Workload::dalga:
          nests = {LoopNest::dalgaDirect};
          break;
        case table::Workload::parca:
          nests = {LoopNest::parcaResidues};
          break;
        case table::Workload::mekan:
          nests = {LoopNest::mekanResidues};
          break;
        case table::Workload::zaman:
          // The read handler's Zaman nest ignores the check boxes.
          nests = {LoopNest::zamanResidues};
          break;
      }
      break;
    case Button::sum:
      switch (workload) {
        case table::Workload::dalga:
          nests = {LoopNest::dalgaDirect};
          break;
        case table::Workload::parca:
          nests = {LoopNest::parcaSummed};
          break;
        case table::Workload::mekan:
          nests = {LoopNest::mekanSummed};
          break;
        case table::Workload::zaman:
          // One pass per ticked part, product first; with neither ticked the list stays empty and
          // so does the result.
          if (zaman.product) nests.push_back(LoopNest::zamanProductPass);
          if (zaman.runningSum) nests.push_back(LoopNest::zamanRunningPass);
          break;
      }
      break;
  }
  std::vector<LoopSteps> result;
  for (const LoopNest nest : nests) {
    const StepCount steps = nestSteps(nest, rows);
    // Drops every nest when rows is 0 or less, since nestSteps then gives 0.
    if (steps > 0) result.push_back({nest, steps});
  }
  return result;
}

double measureSecondsPerStep(LoopNest nest, const EngineArrays& arrays) {
  constexpr double shortestSpan = 0.015;  // a run this long is timed well by a steady clock
  const Shape shape = shapeOf(nest);
  // About 10^5 steps to begin with: a few microseconds on any machine.
  int rows = std::max(2, static_cast<int>(std::pow(1e5 / shape.multiplier, 1.0 / shape.exponent)));
  double fastest = timedRun(nest, arrays, rows);
  while (fastest < shortestSpan && rows < table::rowCap) {
    // Aim past the span, growing the steps at most a hundredfold per round.
    const double growth = std::clamp(1.5 * shortestSpan / std::max(fastest, 1e-7), 2.0, 100.0);
    // Rows grow by the exponent's root of the step factor: an X^4 nest at 17 rows and growth 100
    // goes to ceil(17 · 3.162) = 54 rows.
    const double next = std::ceil(rows * std::pow(growth, 1.0 / shape.exponent));
    // At least one row more each round, so the loop ends; at most rowCap, where it stops even if a
    // run is still shorter than the span.
    rows = static_cast<int>(std::clamp(next, rows + 1.0, static_cast<double>(table::rowCap)));
    fastest = timedRun(nest, arrays, rows);
  }
  // The fastest of three: another program on the machine can only make a run slower.
  for (int repeat = 0; repeat < 2; ++repeat) fastest = std::min(fastest, timedRun(nest, arrays, rows));
  // All three runs used this final row count, so its steps are the divisor.
  return fastest / static_cast<double>(nestSteps(nest, rows));
}

double ButtonCosts::secondsPerStep(LoopNest nest) {
  std::optional<double>& cost = secondsPerStep_[index(nest)];
  // Measured on the calling thread and then cached; a cost given through setSecondsPerStep is
  // never remeasured.
  if (!cost) cost = measureSecondsPerStep(nest, arrays_);
  return *cost;
}

std::optional<double> ButtonCosts::expectedSecondsOver(const std::vector<LoopSteps>& steps,
                                                       double limitSeconds) {
  // First a ceiling from known costs where measured and slowestSecondsPerStep elsewhere; 10^6
  // unmeasured steps are bounded by 0.1 s and need no measuring under a 1 s limit. An empty list
  // sums to 0 and gives none for any limit of 0 or more.
  long double slowest = 0;
  for (const LoopSteps& loop : steps) {
    const std::optional<double>& cost = secondsPerStep_[index(loop.nest)];
    // Step counts are converted to long double, which holds counts beyond 64 bits approximately.
    slowest += static_cast<long double>(loop.steps) * (cost ? *cost : slowestSecondsPerStep);
  }
  if (slowest <= limitSeconds) return std::nullopt;
  long double expected = 0;
  // Each unmeasured nest is measured here, so this loop can be slow; 10^8 steps bounded at 10 s
  // exceed a 1 s limit, but measured at 5·10^-9 s a step they give 0.5 s and still yield none.
  for (const LoopSteps& loop : steps)
    expected += static_cast<long double>(loop.steps) * secondsPerStep(loop.nest);
  if (expected <= limitSeconds) return std::nullopt;
  return static_cast<double>(expected);
}

}  // namespace window

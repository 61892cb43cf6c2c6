// How long a click would keep the window busy: the exact number of innermost steps of each loop nest that a
// handler runs at a row count, and the time one innermost step of that nest takes on this machine, measured
// by timing the real kernel over a few rows.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "table/workload.h"
#include "window/engine_arrays.h"

namespace window {

// The handlers whose loops grow with a power of the row count.
enum class Button {
  count,  // "Bilgiyi say": the direct loops
  read,   // "Bilgiyi oku": the loops in residues
  sum,    // "Bilgiyi topla": the regrouped sums
};

// One loop nest that a handler runs. Each has its own cost per innermost step; Zaman's direct loops take
// another branch on every step for each choice of its parts, so each choice is a nest of its own.
enum class LoopNest {
  dalgaDirect,            // X^2
  parcaDirect,            // X^3
  mekanDirect,            // X^4
  zamanDirectBoth,        // X^4, both parts
  zamanDirectRunningSum,  // X^4, only n + e
  zamanDirectProduct,     // X^4, only d·h
  zamanDirectNeither,     // X^4, neither part
  parcaResidues,          // 18·X^3, one X^3 nest per working modulus
  mekanResidues,          // 18·X^4
  zamanResidues,          // 18·X^4
  parcaSummed,            // 2·X^2, two passes
  mekanSummed,            // 2·X^2, two passes
  zamanProductPass,       // X^2
  zamanRunningPass,       // X^3
};
inline constexpr int loopNestCount = 14;

// An exact count of innermost steps: 18·X^4 at the row cap is about 2.9·10^26, beyond 64 bits.
using StepCount = unsigned __int128;

struct LoopSteps {
  LoopNest nest;
  StepCount steps;
  bool operator==(const LoopSteps&) const = default;
};

// The states of Zaman's two check boxes at the moment of asking.
struct ZamanChoice {
  bool runningSum;  // "n=n+e+c-d"
  bool product;     // "n=n+h*d"
};

// The loop nests that the handler runs for the workload over rowCount rows (capped at rowCap, as the handlers
// cap it), each with its exact number of innermost steps; none for a rowCount of 0 or less, and none with no
// steps. Work that grows only linearly with X is left out: "Bilgiyi oku"'s reduction step (72 remainders a
// row, shared among the cores) takes well under a second even at the cap. "Bilgiyi oku" always runs Zaman
// with both parts; the other two handlers run the parts `zaman` selects.
std::vector<LoopSteps> innermostSteps(Button handler, table::Workload workload, int rowCount,
                                      ZamanChoice zaman);

// The innermost steps of one nest over rowCount rows (0 for 0 or fewer rows; not capped).
StepCount nestSteps(LoopNest nest, int rowCount);

// The seconds one innermost step of the nest takes here: the real kernel timed over the first rows of the
// arrays, which it only reads (whatever they hold: `mekan`'s values, and the residues of `residues`, which
// are always in 0..p-1), on more rows each time until one run lasts about 15 ms; then the fastest of three
// runs of that size, about 50 ms in all. The operation tables and `primes` must have been built.
double measureSecondsPerStep(LoopNest nest, const EngineArrays& arrays);

// Per-step costs for one window, each measured on first need and kept.
class ButtonCosts {
 public:
  // No innermost step of any nest takes longer than this on the machines the program runs on, busy ones
  // included: the slowest nest measured here takes under 10 ns a step (Mekan's regrouped sums, which set
  // the progress bar on every step). A run that would stay within the limit even at this cost is within
  // it without measuring; any other is measured before the answer.
  static constexpr double slowestSecondsPerStep = 1e-7;

  explicit ButtonCosts(const EngineArrays& arrays) : arrays_(arrays) {}

  // The measured cost of the nest, measuring it now if it was not yet.
  double secondsPerStep(LoopNest nest);
  bool measured(LoopNest nest) const { return secondsPerStep_[index(nest)].has_value(); }
  // Sets the cost instead of measuring it, for a machine whose costs are already known.
  void setSecondsPerStep(LoopNest nest, double seconds) { secondsPerStep_[index(nest)] = seconds; }

  // The expected seconds of the steps, when they exceed `limitSeconds`; otherwise none. Steps that would
  // stay within the limit even at slowestSecondsPerStep for the nests not yet measured are within it, and
  // nothing is measured for them; for any others the nests not yet measured are measured first.
  std::optional<double> expectedSecondsOver(const std::vector<LoopSteps>& steps, double limitSeconds);

 private:
  static std::size_t index(LoopNest nest) { return static_cast<std::size_t>(nest); }

  const EngineArrays& arrays_;
  std::array<std::optional<double>, loopNestCount> secondsPerStep_{};
};

}  // namespace window

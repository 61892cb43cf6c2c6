// The processing-time estimate that "Bilgiyi hesapla" shows before it computes: how long the workload's
// direct loops would run at 10 ns per innermost step, in days or years.
#pragma once

#include <optional>
#include <string>

#include "window/engine/workload.h"

namespace engine {

// The three figures in single precision, each rounded to float as it is stored:
// tripleLoopSeconds = X*X*X * 1e-8 (X first converted to float), tripleLoopHours = that * (1/3600), and
// quadLoopYears = X * tripleLoopHours * (1/8760), a year being 8,760 hours. The products are formed in the
// 80-bit extended format.
struct TimeEstimate {
  float tripleLoopSeconds;
  float tripleLoopHours;
  float quadLoopYears;
};
TimeEstimate timeEstimate(int rowCount);

// The estimate line for the workload over rowCount rows, or none when tripleLoopSeconds is not above 1
// (any rowCount up to 464). Every figure is computed in extended precision from the figures above and shown
// in the general float format; the divisors 24*X and 8760*X are formed in extended precision, since 8760*X
// leaves the 32-bit range above X = 245,146.
std::optional<std::string> timeEstimateLine(Workload workload, int rowCount);

// Zaman's line: " İşlem süresi " and quadLoopYears in years, thousands, millions or billions of years.
std::string zamanEstimateLine(float quadLoopYears);

}  // namespace engine

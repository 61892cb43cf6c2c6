// The processing-time estimate that "Bilgiyi hesapla" shows before it computes: how long the workload's
// direct loops would run at 10 ns per innermost step, in days or years. Numbers only: window/memo_lines.h
// words them.
#pragma once

#include "table/workload.h"

namespace table {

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

// Whether an estimate is shown: only when tripleLoopSeconds is above 1, so never for a rowCount up to 464.
bool estimateShown(const TimeEstimate& estimate);

// The two figures of the estimate line of Dalga, Parça or Mekan, computed in extended precision from
// `estimate` = timeEstimate(rowCount) and rounded to double (X = rowCount, hours = tripleLoopHours):
//   Dalga  days = hours / (24*X)          years = hours / (8760*X)
//   Parça  days = hours * (1/24)          years = hours * (1/8760)
//   Mekan  years = X * hours * (1/8760)   millions of years = quadLoopYears * 1e-6
// The divisors 24*X and 8760*X are formed in extended precision, since 8760*X leaves the 32-bit range above
// X = 245,146. Zaman's line shows scaledYears instead; for Zaman both figures are 0.
struct EstimateFigures {
  double first;
  double second;
};
EstimateFigures estimateFigures(Workload workload, const TimeEstimate& estimate, int rowCount);

// quadLoopYears in the unit Zaman's line shows it in: years below 10^3, thousands of years below 10^6,
// millions below 10^9, billions from there on; the value scaled in extended precision and rounded to double.
enum class YearUnit { years, thousands, millions, billions };
struct ScaledYears {
  double value;
  YearUnit unit;
};
ScaledYears scaledYears(float quadLoopYears);

}  // namespace table

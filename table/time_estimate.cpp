/*
 * Turns a row count into three single-precision time figures, then derives from them the two
 * numbers each workload's estimate line shows; Zaman's line uses scaledYears instead.
 */
#include "table/time_estimate.h"

#include "table/extended.h"

namespace table {

TimeEstimate timeEstimate(int rowCount) {
  const float x = static_cast<float>(rowCount);
  TimeEstimate estimate{};
  // For 1000 rows: 1000³·1e-8 gives 10 seconds, then 10/3600 ≈ 0.00278 hours.
  estimate.tripleLoopSeconds = static_cast<float>(Extended{x} * x * x * Extended{1e-8});
  estimate.tripleLoopHours = static_cast<float>(Extended{estimate.tripleLoopSeconds} * Extended{1.0 / 3600});
  // Here X comes from rowCount directly, not from the float x.
  estimate.quadLoopYears =
      static_cast<float>(Extended(rowCount) * estimate.tripleLoopHours * Extended{1.0 / 8760});
  return estimate;
}

bool estimateShown(const TimeEstimate& estimate) {
  return estimate.tripleLoopSeconds > 1.0f;
}

EstimateFigures estimateFigures(Workload workload, const TimeEstimate& estimate, int rowCount) {
  const Extended hours = estimate.tripleLoopHours;
  const Extended x = rowCount;
  const auto figures = [](Extended first, Extended second) {
    return EstimateFigures{static_cast<double>(first), static_cast<double>(second)};
  };
  switch (workload) {
    case Workload::dalga:
      // Dalga's X² steps are the triple loop's hours divided by X, Parça's X³ steps are those
      // hours, and Mekan's X⁴ steps are X times them.
      return figures(hours / (24 * x), hours / (8760 * x));
    case Workload::parca:
      return figures(hours * Extended{1.0 / 24}, hours * Extended{1.0 / 8760});
    case Workload::mekan:
      return figures(x * hours * Extended{1.0 / 8760}, Extended{estimate.quadLoopYears} * Extended{1e-6});
    case Workload::zaman:
      break;
  }
  return EstimateFigures{0, 0};
}

ScaledYears scaledYears(float quadLoopYears) {
  const Extended years = quadLoopYears;
  // For 2.5e7 years the second test holds, giving 25 in millions.
  if (years >= 1e3 && years < 1e6) return {static_cast<double>(years * Extended{0.001}), YearUnit::thousands};
  if (years >= 1e6 && years < 1e9) return {static_cast<double>(years * Extended{1e-6}), YearUnit::millions};
  if (years >= 1e9) return {static_cast<double>(years * Extended{1e-9}), YearUnit::billions};
  return {static_cast<double>(years), YearUnit::years};
}

}  // namespace table

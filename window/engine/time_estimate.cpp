/*
 * Turns a row count X into rough run times for the four workloads. timeEstimate derives the three
 * stored figures. timeEstimateLine gives no line unless the triple loop passes one second;
 * otherwise it picks the figures and units for each workload and hands Zaman to zamanEstimateLine.
 */
#include "window/engine/time_estimate.h"

#include "platform/conversions.h"

namespace engine {

namespace {

using Extended = long double;  // the 80-bit format on this platform

// The extended value is narrowed to double before formatting, so the digits shown are those of the
// nearest double.
std::string text(Extended value) {
  return FloatToStr(static_cast<double>(value));
}

}  // namespace

TimeEstimate timeEstimate(int rowCount) {
  const float x = static_cast<float>(rowCount);
  TimeEstimate estimate{};
  // For X = 1000, 1e9 * 1e-8 gives 10 s, then about 0.00278 h, then 1000 * 0.00278 / 8760 ≈ 3.2e-4
  // years. float(X) is exact up to 2^24, which covers every capped row count.
  estimate.tripleLoopSeconds = static_cast<float>(Extended{x} * x * x * Extended{1e-8});
  estimate.tripleLoopHours = static_cast<float>(Extended{estimate.tripleLoopSeconds} * Extended{1.0 / 3600});
  estimate.quadLoopYears =
      static_cast<float>(Extended(rowCount) * estimate.tripleLoopHours * Extended{1.0 / 8760});
  return estimate;
}

std::string zamanEstimateLine(float quadLoopYears) {
  const Extended years = quadLoopYears;
  Extended shown = years;
  const char* unit = " yıl ";
  // The bands are half-open, so exactly 1e6 counts as millions: 2.5e6 years shows as 2.5 milyon
  // yıl. Below 1e3, and for NaN, the plain year figure stays.
  if (years >= 1e3 && years < 1e6) {
    shown = years * Extended{0.001};
    unit = " bin yıl ";
  } else if (years >= 1e6 && years < 1e9) {
    shown = years * Extended{1e-6};
    unit = " milyon yıl ";
  } else if (years >= 1e9) {
    shown = years * Extended{1e-9};
    unit = " milyar yıl ";
  }
  return " İşlem süresi " + text(shown) + unit;
}

std::optional<std::string> timeEstimateLine(Workload workload, int rowCount) {
  const TimeEstimate estimate = timeEstimate(rowCount);
  // Written as a negation so that NaN also gives no line, as do zero and negative counts, whose
  // cube is not positive.
  if (!(estimate.tripleLoopSeconds > 1.0f)) return std::nullopt;
  const Extended hours = estimate.tripleLoopHours;
  const Extended x = rowCount;
  switch (workload) {
    case Workload::dalga:
      // Dalga's figures are the triple-loop hours divided by X, the time of X*X steps: for X =
      // 1000 that is about 1.16e-7 days.
      return text(hours / (24 * x)) + " gun " + text(hours / (8760 * x)) + " yil ";
    case Workload::parca:
      return text(hours * Extended{1.0 / 24}) + " gun " + text(hours * Extended{1.0 / 8760}) + " yil ";
    case Workload::mekan:
      return text(x * hours * Extended{1.0 / 8760}) + " yil " +
             text(Extended{estimate.quadLoopYears} * Extended{1e-6}) + " milyon yil ";
    case Workload::zaman:
      return zamanEstimateLine(estimate.quadLoopYears);
  }
  // Reached only for a workload value outside the four cases.
  return std::nullopt;
}

}  // namespace engine

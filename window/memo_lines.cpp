#include "window/memo_lines.h"

#include "window/engine/time_estimate.h"

namespace memo {

std::string timeStampedLine(const TTime& start, std::string_view separator, const TTime& end,
                            std::string_view label, double value) {
  std::string line = TimeToStr(start);
  line += separator;
  line += TimeToStr(end);
  line += label;
  line += FloatToStr(value);
  return line;
}

std::string zamanEstimateLine(float quadLoopYears) {
  const engine::ScaledYears years = engine::scaledYears(quadLoopYears);
  const char* unit = " yıl ";
  switch (years.unit) {
    case engine::YearUnit::years:
      break;
    case engine::YearUnit::thousands:
      unit = " bin yıl ";
      break;
    case engine::YearUnit::millions:
      unit = " milyon yıl ";
      break;
    case engine::YearUnit::billions:
      unit = " milyar yıl ";
      break;
  }
  return " İşlem süresi " + FloatToStr(years.value) + unit;
}

std::optional<std::string> timeEstimateLine(engine::Workload workload, int rowCount) {
  const engine::TimeEstimate estimate = engine::timeEstimate(rowCount);
  if (!engine::estimateShown(estimate)) return std::nullopt;
  if (workload == engine::Workload::zaman) return zamanEstimateLine(estimate.quadLoopYears);
  const engine::EstimateFigures figures = engine::estimateFigures(workload, estimate, rowCount);
  if (workload == engine::Workload::mekan)
    return FloatToStr(figures.first) + " yil " + FloatToStr(figures.second) + " milyon yil ";
  return FloatToStr(figures.first) + " gun " + FloatToStr(figures.second) + " yil ";
}

std::string digitLine(const residue::DigitArray& resultDigits) {
  std::string line;
  for (int u = 2; u <= 29; ++u) line += IntToStr(resultDigits[31 - u]);
  return line;
}

}  // namespace memo

/*
 * Builds the memo's text lines from figures that the table and residue code supply, and chooses
 * each line's form by workload. Zaman gets its own estimate wording and its own time-stamp
 * spacing, and Dalga gets a total line with the value only.
 */
#include "window/memo_lines.h"

#include "table/time_estimate.h"

namespace window {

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
  const table::ScaledYears years = table::scaledYears(quadLoopYears);
  // Plain years keep this default, and the switch only swaps in the word for a scaled unit.
  const char* unit = " yıl ";
  switch (years.unit) {
    case table::YearUnit::years:
      break;
    case table::YearUnit::thousands:
      unit = " bin yıl ";
      break;
    case table::YearUnit::millions:
      unit = " milyon yıl ";
      break;
    case table::YearUnit::billions:
      unit = " milyar yıl ";
      break;
  }
  return " İşlem süresi " + FloatToStr(years.value) + unit;
}

std::optional<std::string> timeEstimateLine(table::Workload workload, int rowCount) {
  const table::TimeEstimate estimate = table::timeEstimate(rowCount);
  // When estimateShown rejects the estimate, nothing is formatted and the caller shows no line.
  if (!table::estimateShown(estimate)) return std::nullopt;
  // Zaman uses only quadLoopYears and never calls estimateFigures.
  if (workload == table::Workload::zaman) return zamanEstimateLine(estimate.quadLoopYears);
  const table::EstimateFigures figures = table::estimateFigures(workload, estimate, rowCount);
  if (workload == table::Workload::mekan)
    return FloatToStr(figures.first) + " yil " + FloatToStr(figures.second) + " milyon yil ";
  return FloatToStr(figures.first) + " gun " + FloatToStr(figures.second) + " yil ";
}

std::string summedLine(table::Workload workload, const TTime& start, const TTime& end, double value) {
  if (workload == table::Workload::dalga) return "Bilgi toplandı " + FloatToStr(value);
  if (workload == table::Workload::zaman)
    return timeStampedLine(start, "  ", end, " : Bilgi toplandı ", value);
  // Zaman's form above puts two blanks between the times and a colon before the label, while this
  // form puts the colon between the times.
  return timeStampedLine(start, " : ", end, "  Bilgi toplandı : ", value);
}

std::string digitLine(const residue::DigitArray& resultDigits) {
  std::string line;
  // As u rises, 31 - u runs from 29 down to 2.
  for (int u = 2; u <= 29; ++u) line += IntToStr(resultDigits[31 - u]);
  return line;
}

}  // namespace window

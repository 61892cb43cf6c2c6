/*
 * Concatenates TimeToStr of start, separator, TimeToStr of end, label and FloatToStr of value,
 * adding no separators of its own.
 */
#include "window/result_line.h"

namespace engine {

std::string timeStampedLine(const TTime& start, std::string_view separator, const TTime& end,
                            std::string_view label, double value) {
  std::string line = TimeToStr(start);
  line += separator;
  line += TimeToStr(end);
  line += label;
  line += FloatToStr(value);
  return line;
}

}  // namespace engine

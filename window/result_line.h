// The time-stamped line that reports a run in the memo.
#pragma once

#include <string>
#include <string_view>

#include "platform/conversions.h"

namespace engine {

// The start time as text, separator, the end time as text, label and the float text of value, joined with
// nothing in between: "21:07:05 : 21:07:09 : Bilgiyi sayıldı : 608".
std::string timeStampedLine(const TTime& start, std::string_view separator, const TTime& end,
                            std::string_view label, double value);

}  // namespace engine

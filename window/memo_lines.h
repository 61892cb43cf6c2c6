// The lines the memo shows about a run: the time stamps and result, the estimate before "Bilgiyi hesapla"
// computes, and its 28-digit result. The engine gives the numbers; these are their words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/conversions.h"
#include "residue/modulus_tables.h"
#include "table/workload.h"

namespace window {

// The start time as text, separator, the end time as text, label and the float text of value, joined with
// nothing in between: "21:07:05 : 21:07:09 : Bilgiyi sayıldı : 608".
std::string timeStampedLine(const TTime& start, std::string_view separator, const TTime& end,
                            std::string_view label, double value);

// The line "Bilgiyi topla" shows for the workload's value: Dalga's with the value only, the others' with the
// start and end times as well.
std::string summedLine(table::Workload workload, const TTime& start, const TTime& end, double value);

// The estimate line for the workload over rowCount rows (see table::timeEstimate), or none when no
// estimate is shown. Each figure in the general float format: Dalga and Parça "D gun Y yil ", Mekan
// "Y yil M milyon yil ", Zaman as zamanEstimateLine.
std::optional<std::string> timeEstimateLine(table::Workload workload, int rowCount);

// Zaman's line: " İşlem süresi " and quadLoopYears in years, thousands, millions or billions of years.
std::string zamanEstimateLine(float quadLoopYears);

// 28 decimal digits, resultDigits[29] first and resultDigits[2] last.
std::string digitLine(const residue::DigitArray& resultDigits);

}  // namespace window

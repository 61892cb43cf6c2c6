/*
 * Turns a run's expected seconds into Turkish words and builds the confirmation text and the
 * stopped-run memo line around them. durationText picks a branch by size: twoUnits below ten of a
 * unit, one rounded unit up to just under the next, and manyYears from ten years on. groupedDigits
 * formats every row count and every large year figure.
 */
#include "window/long_run_question.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace window {
namespace {

constexpr double minute = 60;
constexpr double hour = 60 * minute;
constexpr double day = 24 * hour;
constexpr double year = 365 * day;

// Digits in groups of three, separated by dots as Turkish writes them: 1500 gives "1.500".
std::string groupedDigits(std::int64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before each digit that has a multiple of three digits after it: for "1500" (size
    // 4), at i = 1 three digits remain, which gives "1.500".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  return grouped;
}

// `count` of the larger unit and the rest in the smaller one: "1 saat 20 dakika", or "2 saat" with no rest.
std::string twoUnits(std::int64_t total, std::int64_t perLarger, const char* larger, const char* smaller) {
  std::string text = std::to_string(total / perLarger);
  text.append(" ").append(larger);
  if (total % perLarger != 0)
    text.append(" ").append(std::to_string(total % perLarger)).append(" ").append(smaller);
  return text;
}

// Years from ten on, to two significant digits: "15 yıl", "1.500 yıl", "2,3 milyon yıl", "18 milyar yıl".
std::string manyYears(double years) {
  // scale is one tenth of the leading power of ten, so two significant digits are kept: 2345678
  // years has floor(log10) 6 and scale 1e5, and it rounds to 2.3e6.
  const double scale = std::pow(10.0, std::floor(std::log10(years)) - 1);
  const double rounded = std::round(years / scale) * scale;
  if (rounded < 1e6) return groupedDigits(std::llround(rounded)) + " yıl";
  struct Word {
    double value;
    const char* name;
  };
  constexpr Word words[] = {{1e12, "trilyon"}, {1e9, "milyar"}, {1e6, "milyon"}};
  for (const Word& word : words) {
    if (rounded < word.value) continue;
    const double count = rounded / word.value;
    // Whole counts and counts of ten or more print without a decimal part; any other count prints
    // in tenths after a comma, so 2.3e6 gives count 2.3, tenths 23 and "2,3 milyon yıl".
    if (count >= 10 || count == std::floor(count))
      return groupedDigits(std::llround(count)) + " " + word.name + " yıl";
    const std::int64_t tenths = std::llround(count * 10);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " " + word.name + " yıl";
  }
  return {};
}

}  // namespace

std::string durationText(double seconds) {
  // The test is negated, so anything below a minute lands here, zero and negatives included; max
  // keeps the text at "1 saniye" or more.
  if (!(seconds >= minute))
    return std::to_string(std::max<std::int64_t>(1, std::llround(seconds))) + " saniye";
  if (seconds < 10 * minute) return twoUnits(std::llround(seconds), 60, "dakika", "saniye");
  // This branch ends half a minute before the hour, so times that would round to 60 minutes go on
  // to the hours branch: 3590 s gives llround(59.83) = 60 and so "1 saat".
  if (seconds < hour - minute / 2) return std::to_string(std::llround(seconds / minute)) + " dakika";
  if (seconds < 10 * hour) return twoUnits(std::llround(seconds / minute), 60, "saat", "dakika");
  if (seconds < day - hour / 2) return std::to_string(std::llround(seconds / hour)) + " saat";
  if (seconds < 10 * day) return twoUnits(std::llround(seconds / hour), 24, "gün", "saat");
  if (seconds < year - day / 2) return std::to_string(std::llround(seconds / day)) + " gün";
  if (seconds < 10 * year) return twoUnits(std::llround(seconds / day), 365, "yıl", "gün");
  // Beyond a billion billion years (no run here comes near) the figure stays there.
  return manyYears(std::min(seconds / year, 1e18));
}

std::string longRunQuestion(std::string_view action, int rowCount, double seconds) {
  std::string text = "\"";
  text += action;
  text += "\" " + groupedDigits(rowCount) + " satır için bu bilgisayarda yaklaşık " + durationText(seconds) +
          " sürecek.\nBu sürede pencere yanıt vermeyecek.\nEscape tuşu işlemi durdurur.\n\nBaşlatılsın mı?";
  return text;
}

std::string stoppedLine(std::string_view action, std::int64_t rows) {
  std::string line(action);
  line += " durduruldu: dış döngünün " + groupedDigits(rows) + " satırı bitmişti; sonuç yok.";
  return line;
}

}  // namespace window

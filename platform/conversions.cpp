#include "platform/conversions.h"

#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <ctime>
#include <string>
#include <system_error>

namespace {

std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  result += text;
  result += '\'';
  return result;
}

// Significant digits and the exponent of `value` in scientific form (value = d.ddd × 10^exponent),
// rounded to 15 significant digits, trailing zeros removed. `value` is finite and non-zero.
struct Decimal {
  bool negative = false;
  std::string digits;  // 1 to 15 digits, the first one non-zero
  int exponent = 0;
};

Decimal toDecimal(double value) {
  // "-d.dddddddddddddde-308" fits easily; precision 14 after the point gives 15 significant digits,
  // correctly rounded, with a carry such as 9.999...e22 -> 1.000...e23 already applied.
  char buffer[40];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  Decimal decimal;
  if (ec != std::errc{}) {  // cannot happen with this buffer size
    decimal.digits = "0";
    return decimal;
  }
  const char* p = buffer;
  if (*p == '-') {
    decimal.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') decimal.digits += *p;
  }
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  if (p != end) {
    ++p;                 // 'e'
    if (*p == '+') ++p;  // from_chars takes '-' but not '+'
    std::from_chars(p, end, decimal.exponent);
  }
  return decimal;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  std::string_view digits = text;
  // from_chars accepts a leading '-' but not '+'; a '+' may not be followed by another sign.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') digits = {};
  }
  std::int32_t value = 0;
  const char* first = digits.data();
  const char* last = first + digits.size();
  const auto [end, ec] = std::from_chars(first, last, value, 10);
  if (digits.empty() || ec == std::errc::invalid_argument || end != last) {
    throw EConvertError(quoted(text) + " geçerli bir tamsayı değil");
  }
  if (ec == std::errc::result_out_of_range) {
    throw EConvertError(quoted(text) + " 32 bit tamsayı aralığının dışında");
  }
  return value;
}

std::string IntToStr(std::int64_t value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 20 digits and a sign always fit
  return std::string(buffer, end);
}

std::string FloatToStr(double value) {
  return FloatToStr(value, std::localeconv()->decimal_point);
}

std::string FloatToStr(double value, std::string_view decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";  // also -0

  const Decimal decimal = toDecimal(value);
  const std::string& d = decimal.digits;
  const int count = static_cast<int>(d.size());
  std::string text;
  if (decimal.negative) text += '-';

  // With value = 0.d1d2... × 10^E, E = exponent + 1: fixed notation for -3 <= E <= 15.
  if (decimal.exponent > 14 || decimal.exponent < -4) {
    text += d[0];
    if (count > 1) {
      text += decimalSeparator;
      text.append(d, 1);
    }
    text += 'E';
    text += IntToStr(decimal.exponent);
  } else if (decimal.exponent >= 0) {
    const int integerDigits = decimal.exponent + 1;
    if (count <= integerDigits) {
      text += d;
      text.append(static_cast<std::size_t>(integerDigits - count), '0');
    } else {
      text.append(d, 0, static_cast<std::size_t>(integerDigits));
      text += decimalSeparator;
      text.append(d, static_cast<std::size_t>(integerDigits));
    }
  } else {
    text += '0';
    text += decimalSeparator;
    text.append(static_cast<std::size_t>(-decimal.exponent - 1), '0');
    text += d;
  }
  return text;
}

TTime Time() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
  int millisecond = static_cast<int>(sinceEpoch % 1000);
  if (millisecond < 0) millisecond += 1000;
  return TTime{local.tm_hour, local.tm_min, local.tm_sec, millisecond};
}

std::string TimeToStr(const TTime& time) {
  // strftime needs fields in their ranges; a leap second (60) is allowed as std::tm allows it.
  if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
      time.second > 60 || time.millisecond < 0 || time.millisecond > 999) {
    throw EConvertError(IntToStr(time.hour) + ":" + IntToStr(time.minute) + ":" + IntToStr(time.second) +
                        "." + IntToStr(time.millisecond) + " geçerli bir saat değil");
  }
  std::tm fields{};
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = time.second;
  fields.tm_mday = 1;
  fields.tm_year = 100;
  fields.tm_isdst = -1;
  char buffer[128];
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%X", &fields);
  return std::string(buffer, length);
}

std::int64_t calendarSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

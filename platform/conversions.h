// Text and time conversions of the platform layer, as the handlers use them.
// Plain C++: no Qt, so the engine and its tests can use them without a display.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Base of every error the platform raises; what() is the message shown in the error box.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A text that is not a decimal 32-bit integer.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A value outside the range a control accepts (for example a progress bar's maximum below its minimum).
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// An allocation the program cannot do without failed.
class EOutOfMemory : public Exception {
 public:
  using Exception::Exception;
};

// Decimal text to a signed 32-bit integer: an optional '+' or '-' and at least one digit, nothing else
// (no blanks, no hexadecimal). Anything else throws EConvertError "'12a' geçerli bir tamsayı değil", a
// value outside the 32-bit range "'2147483648' 32 bit tamsayı aralığının dışında".
std::int32_t StrToInt(std::string_view text);

// Decimal text of an integer, '-' for negatives.
std::string IntToStr(std::int64_t value);

// General format with 15 significant digits: "608", "0.5", "1.17288381359407E23", "1E-5".
// The value is rounded to 15 significant digits and trailing zeros are dropped. With the value written as
// 0.d1d2... × 10^E, fixed notation is used for -3 <= E <= 15 (whole numbers of up to 15 digits print
// without a decimal part), otherwise scientific: "d.ddd" then "E", '-' for a negative exponent, and the
// exponent without leading zeros. Zero (also -0) is "0"; "NAN", "INF", "-INF".
// The first form uses the decimal separator of the current C locale (LC_NUMERIC), the second the one given.
std::string FloatToStr(double value);
std::string FloatToStr(double value, std::string_view decimalSeparator);

// A time of day: hour 0..23, minute 0..59, second 0..59 (60 for a leap second), millisecond 0..999.
struct TTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The current local time of day.
TTime Time();

// The time of day in the locale's long time format (strftime "%X" under LC_TIME; "21:07:05" in the C
// locale). A field outside its range throws EConvertError.
std::string TimeToStr(const TTime& time);

// The calendar time in whole seconds since the epoch.
std::int64_t calendarSeconds();

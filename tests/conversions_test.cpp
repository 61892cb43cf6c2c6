/*
 * Tests the platform's text conversions: StrToInt's strict decimal parsing and the EConvertError
 * messages that quote the rejected text, IntToStr over the full 64-bit range, FloatToStr's
 * 15-significant-digit general format from fixed tables and against printf on random doubles, the
 * locale's decimal separator and long time format, TimeToStr's field checks, and Time and
 * calendarSeconds against the system clock. Tests that depend on a locale category set it first,
 * to "C" or through ScopedLocale, so they do not rely on what an earlier test left.
 */
#include "platform/conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>

#include "tests/scoped_locale.h"

namespace {

// ---- StrToInt ----------------------------------------------------------------------------------------

struct ValidIntRow {
  const char* name;
  const char* text;
  std::int32_t expected;
};

TEST(StrToInt, AcceptsDecimalIntegers) {
  // Leading zeros do not count against the length, so a 22-character text still parses to the
  // smallest value.
  const ValidIntRow rows[] = {
      {"zero", "0", 0},
      {"negative zero", "-0", 0},
      {"plain", "608", 608},
      {"explicit plus", "+7", 7},
      {"negative", "-123", -123},
      {"leading zeros", "007", 7},
      {"largest", "2147483647", 2147483647},
      {"largest with plus", "+2147483647", 2147483647},
      {"smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"many leading zeros", "-0000000000002147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const ValidIntRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StrToInt(row.text), row.expected);
  }
}

struct InvalidIntRow {
  const char* name;
  std::string_view text;
  const char* message;
};

TEST(StrToInt, RejectsAnythingElseNamingTheText) {
  // Two messages: text that is not a sign and digits alone is called no valid integer, and
  // well-formed digits beyond 32 bits are called out of range, at any length. A trailing letter
  // wins over size, as in "99999999999a".
  const InvalidIntRow rows[] = {
      {"empty", "", "'' geçerli bir tamsayı değil"},
      {"leading blank", " 1", "' 1' geçerli bir tamsayı değil"},
      {"trailing blank", "1 ", "'1 ' geçerli bir tamsayı değil"},
      {"lone plus", "+", "'+' geçerli bir tamsayı değil"},
      {"lone minus", "-", "'-' geçerli bir tamsayı değil"},
      {"plus then minus", "+-1", "'+-1' geçerli bir tamsayı değil"},
      {"two minus signs", "--1", "'--1' geçerli bir tamsayı değil"},
      {"letters", "abc", "'abc' geçerli bir tamsayı değil"},
      {"trailing letter", "12a", "'12a' geçerli bir tamsayı değil"},
      {"decimal point", "1.5", "'1.5' geçerli bir tamsayı değil"},
      {"hexadecimal", "0x10", "'0x10' geçerli bir tamsayı değil"},
      {"exponent", "1e3", "'1e3' geçerli bir tamsayı değil"},
      {"too large and a letter", "99999999999a", "'99999999999a' geçerli bir tamsayı değil"},
      {"one past the largest", "2147483648", "'2147483648' 32 bit tamsayı aralığının dışında"},
      {"one below the smallest", "-2147483649", "'-2147483649' 32 bit tamsayı aralığının dışında"},
      {"eleven digits", "99999999999", "'99999999999' 32 bit tamsayı aralığının dışında"},
      {"beyond 64 bits", "+123456789012345678901234567890",
       "'+123456789012345678901234567890' 32 bit tamsayı aralığının dışında"},
  };
  for (const InvalidIntRow& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      StrToInt(row.text);
      // Reached only if StrToInt returns normally; an exception of another type escapes the catch
      // and fails the test.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

TEST(StrToInt, RejectsTextAfterAnEmbeddedNul) {
  // The view holds two bytes, '1' and a NUL, so the parser has to go by the view's length and not
  // stop at the terminator.
  EXPECT_THROW(StrToInt(std::string_view("1\0", 2)), EConvertError);
}

// ---- IntToStr ----------------------------------------------------------------------------------------

TEST(IntToStr, WritesDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-1), "-1");
  EXPECT_EQ(IntToStr(2000000), "2000000");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
  // The minimum has no positive counterpart in 64 bits, so its digits cannot come from negating
  // first.
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// ---- FloatToStr --------------------------------------------------------------------------------------

struct FloatRow {
  const char* name;
  double value;
  const char* expected;
  // Rows that do not test a separator keep the default ".".
  const char* separator = ".";
};

TEST(FloatToStr, GeneralFormatWith15SignificantDigits) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Notation is chosen after rounding to 15 digits: fixed while the decimal exponent is from -4 to
  // 14, otherwise scientific with no plus sign or leading zeros in the exponent. So
  // 999999999999999.9 rounds to 1E15 and turns scientific, while 9.999999999999999e-5 rounds to
  // 0.0001 and stays fixed. Trailing zeros are dropped and negative zero prints as "0".
  const FloatRow rows[] = {
      {"whole number", 608, "608"},
      {"half", 0.5, "0.5"},
      {"negative with fraction", -12.25, "-12.25"},
      {"zero", 0.0, "0"},
      {"negative zero", -0.0, "0"},
      {"a third", 1.0 / 3.0, "0.333333333333333"},
      {"0.1 + 0.2 rounds to 0.3", 0.1 + 0.2, "0.3"},
      {"largest 15-digit whole number", 999999999999999.0, "999999999999999"},
      {"1E15 is the first scientific power", 1e15, "1E15"},
      {"1E14 still fixed", 1e14, "100000000000000"},
      {"rounding to 15 digits", 123456789012345.6, "123456789012346"},
      {"16 digits go scientific", 1234567890123456.0, "1.23456789012346E15"},
      {"rounding carries into 1E15", 999999999999999.9, "1E15"},
      {"2^53 + 1", 9007199254740993.0, "9.00719925474099E15"},
      {"product of the moduli 2..61", 117288381359406970983270.0, "1.17288381359407E23"},
      {"rounding carries into the exponent", 9.999999999999999e22, "1E23"},
      {"0.0001 still fixed", 0.0001, "0.0001"},
      {"1E-5 is scientific", 0.00001, "1E-5"},
      {"negative small", -0.00001, "-1E-5"},
      {"small with digits", 0.001234, "0.001234"},
      {"small scientific with digits", 1.5e-10, "1.5E-10"},
      {"carry from 9.99..E-5 into fixed 0.0001", 9.999999999999999e-5, "0.0001"},
      {"three-digit exponent", 1e100, "1E100"},
      {"largest double", std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {"infinity", inf, "INF"},
      {"negative infinity", -inf, "-INF"},
      {"comma separator", -12345678.9, "-12345678,9", ","},
      {"comma separator in scientific", 1.5e20, "1,5E20", ","},
      {"comma separator below one", 0.0025, "0,0025", ","},
      {"separator unused for whole numbers", 42, "42", ","},
      {"multi-byte separator", 2.5, "2\u066b5", "\u066b"},
  };
  for (const FloatRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FloatToStr(row.value, row.separator), row.expected);
  }
}

// Reference: printf's "%.15G" picks notation by the same exponent rule; only its exponent is written
// differently ("E+23", "E-05").
std::string referenceFloatText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  // The sign is taken before the erase below strips it.
  const bool negative = exponent[0] == '-';
  // Strips the sign and leading zeros: "1.5E+20" becomes "1.5E20", "1E-05" becomes "1E-5". %G uses
  // an exponent only below -4 or from 15 up, so at least one digit always remains.
  exponent.erase(0, exponent.find_first_not_of("+-0"));
  return text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

TEST(FloatToStr, AgreesWithPrintfOnRandomDoubles) {
  // printf takes its decimal point from LC_NUMERIC; "C" makes it "." to match the separator passed
  // below.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  const std::uint64_t seed = std::random_device{}();
  // The seed is drawn afresh on each run and shown on failure, so a failing value can be
  // reproduced.
  SCOPED_TRACE(::testing::Message() << "seed = " << seed);
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> decimalExponent(-30, 30);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  for (int n = 0; n < 100000; ++n) {
    // Alternate arbitrary bit patterns (every magnitude) with values near the notation boundaries.
    const double value = n % 2 == 0 ? std::bit_cast<double>(random())
                                    : mantissa(random) * std::pow(10.0, decimalExponent(random));
    // NaN and infinities may carry a sign that printf writes, and printf writes negative zero as
    // "-0" where FloatToStr gives "0", so these are skipped.
    if (!std::isfinite(value) || value == 0) continue;
    // ASSERT stops at the first mismatch; hexfloat shows the exact double that failed.
    ASSERT_EQ(FloatToStr(value, "."), referenceFloatText(value)) << std::hexfloat << value;
  }
}

TEST(FloatToStr, OneArgumentFormUsesTheLocaleSeparator) {
  {
    ScopedLocale c(LC_NUMERIC, "C");
    EXPECT_EQ(FloatToStr(-12.25), "-12.25");
    EXPECT_EQ(FloatToStr(1.5e20), "1.5E20");
  }
  ScopedLocale turkish(LC_NUMERIC, "tr_TR.UTF-8");
  // Without the locale the test fails with a hint instead of passing without checking anything.
  ASSERT_TRUE(turkish.set()) << "tr_TR.UTF-8 is not installed: run scripts/install-test-deps.sh";
  EXPECT_EQ(FloatToStr(-12.25), "-12,25");
  EXPECT_EQ(FloatToStr(1.5e20), "1,5E20");
  EXPECT_EQ(FloatToStr(0.0025), "0,0025");
  // The separator replaces the point in a scientific mantissa too.
  EXPECT_EQ(FloatToStr(117288381359406970983270.0), "1,17288381359407E23");
  // Digits are still read and written without the locale: no grouping, whole numbers unchanged.
  EXPECT_EQ(FloatToStr(123456789012345.0), "123456789012345");
  EXPECT_EQ(IntToStr(-1234567), "-1234567");
  EXPECT_EQ(StrToInt("-1234567"), -1234567);
  // Parsing keeps to plain digits, so the locale's decimal comma is rejected.
  EXPECT_THROW(StrToInt("1,5"), EConvertError);
}

// ---- Time, TimeToStr, calendarSeconds ----------------------------------------------------------------

struct TimeRow {
  const char* name;
  TTime time;
  const char* expected;
};

TEST(TimeToStr, LongTimeFormatOfTheCLocale) {
  ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
  // Fields are hour, minute, second, millisecond. The C format is 24-hour and zero-padded,
  // milliseconds are never shown, and second 60 passes as a leap second.
  const TimeRow rows[] = {
      {"midnight", {0, 0, 0, 0}, "00:00:00"},
      {"single digits padded", {21, 7, 5, 0}, "21:07:05"},
      {"milliseconds not shown", {9, 30, 0, 999}, "09:30:00"},
      {"last second of the day", {23, 59, 59, 999}, "23:59:59"},
      {"leap second", {23, 59, 60, 0}, "23:59:60"},
  };
  for (const TimeRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TimeToStr(row.time), row.expected);
  }
}

TEST(TimeToStr, LongTimeFormatOfTheUsersLocale) {
  struct Row {
    const char* locale;
    const char* evening;  // 21:07:05
    const char* morning;  // 09:30:00
  };
  // The 12-hour format keeps the zero-padded hour and adds AM or PM.
  const Row rows[] = {
      {"tr_TR.UTF-8", "21:07:05", "09:30:00"},
      {"en_US.UTF-8", "09:07:05 PM", "09:30:00 AM"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    ScopedLocale locale(LC_TIME, row.locale);
    ASSERT_TRUE(locale.set()) << row.locale << " is not installed: run scripts/install-test-deps.sh";
    EXPECT_EQ(TimeToStr({21, 7, 5, 0}), row.evening);
    EXPECT_EQ(TimeToStr({9, 30, 0, 0}), row.morning);
  }
}

TEST(TimeToStr, RejectsFieldsOutOfRange) {
  // Each row breaks one bound by a single step: hour 0 to 23, minute 0 to 59, second 0 to 60,
  // millisecond 0 to 999.
  const struct {
    const char* name;
    TTime time;
  } rows[] = {
      {"hour 24", {24, 0, 0, 0}},
      {"negative hour", {-1, 0, 0, 0}},
      {"minute 60", {0, 60, 0, 0}},
      {"second 61", {0, 0, 61, 0}},
      {"millisecond 1000", {0, 0, 0, 1000}},
      {"negative millisecond", {0, 0, 0, -1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_THROW(TimeToStr(row.time), EConvertError);
  }
}

TEST(Time, CurrentTimeOfDayIsInRangeAndFormats) {
  ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
  const TTime now = Time();
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 60);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
  // Under the C locale set above, the long time format is always hh:mm:ss, eight characters.
  EXPECT_EQ(TimeToStr(now).size(), 8u);
}

TEST(CalendarSeconds, FollowsTheSystemClock) {
  // Reading time() before and after the call allows for a second boundary crossed in between.
  const std::int64_t before = std::time(nullptr);
  const std::int64_t seconds = calendarSeconds();
  const std::int64_t after = std::time(nullptr);
  EXPECT_LE(before, seconds);
  EXPECT_LE(seconds, after);
}

}  // namespace

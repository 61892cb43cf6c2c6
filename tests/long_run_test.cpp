// The words of the question before a long run.
#include <gtest/gtest.h>

#include "window/long_run_question.h"

namespace {

TEST(DurationText, WordsForEveryRange) {
  // A year here is 365 days.
  constexpr double minute = 60, hour = 3600, day = 86400, year = 365 * day;
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "1 saniye"},  // a run is never "0 saniye"
      {45.4, "45 saniye"},
      {60, "1 dakika"},
      {90, "1 dakika 30 saniye"},
      {9 * minute + 59.6, "10 dakika"},  // rounding carries into the larger unit
      {12 * minute + 10, "12 dakika"},
      {hour - 20, "1 saat"},
      {3 * hour + 20 * minute, "3 saat 20 dakika"},
      {17.4 * hour, "17 saat"},
      {day - 10 * minute, "1 gün"},
      {2 * day + 4 * hour, "2 gün 4 saat"},
      {200 * day, "200 gün"},
      {year - hour, "1 yıl"},
      {year + 200 * day, "1 yıl 200 gün"},
      {15.3 * year, "15 yıl"},
      {1523 * year, "1.500 yıl"},
      {270'400 * year, "270.000 yıl"},
      {999'700 * year, "1 milyon yıl"},
      {2.34e6 * year, "2,3 milyon yıl"},
      {1.8e10 * year, "18 milyar yıl"},
      {4.4e12 * year, "4,4 trilyon yıl"},
      {1.234e15 * year, "1.200 trilyon yıl"},
  };
  // The cases pin each range. Seconds round to whole units, with zero shown as 1 second. A smaller
  // second unit appears only while the larger count is below ten. From a thousand years on, values
  // keep two significant digits, with '.' grouping thousands and ',' as the decimal mark.
  for (const auto& c : cases) EXPECT_EQ(window::durationText(c.seconds), c.text) << c.seconds << " s";
}

TEST(LongRunQuestion, SaysWhatHowLongThatTheWindowWaitsAndHowToStop) {
  // 8*60+5 = 485 seconds gives "8 dakika 5 saniye". The row count is grouped with dots.
  EXPECT_EQ(window::longRunQuestion("Bilgiyi say", 2'000'000, 8 * 60 + 5),
            "\"Bilgiyi say\" 2.000.000 satır için bu bilgisayarda yaklaşık 8 dakika 5 saniye sürecek.\n"
            "Bu sürede pencere yanıt vermeyecek.\nEscape tuşu işlemi durdurur.\n\nBaşlatılsın mı?");
  // rfind from position 0 checks only the start of the question.
  EXPECT_EQ(window::longRunQuestion("Bilgiyi oku", 400, 61).rfind("\"Bilgiyi oku\" 400 satır için", 0), 0u);
}

TEST(LongRunQuestion, StoppedLineCountsTheRowsDone) {
  EXPECT_EQ(window::stoppedLine("Bilgiyi say", 1234),
            "Bilgiyi say durduruldu: dış döngünün 1.234 satırı bitmişti; sonuç yok.");
  EXPECT_EQ(window::stoppedLine("Bilgiyi topla", 7),
            "Bilgiyi topla durduruldu: dış döngünün 7 satırı bitmişti; sonuç yok.");
}

}  // namespace

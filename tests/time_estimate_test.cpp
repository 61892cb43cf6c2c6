// The processing-time estimate of "Bilgiyi hesapla": when it is shown, its figures and its units.
#include "table/time_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "window/memo_lines.h"

namespace {

using table::Workload;

// The numbers of a line and the texts around them: "1.5 gun 2 yil " gives {1.5, 2} and {"", " gun ", " yil
// "}.
struct Parsed {
  std::vector<double> numbers;
  std::vector<std::string> texts;
};
Parsed parse(const std::string& line) {
  Parsed parsed;
  std::string text;
  const char* at = line.c_str();
  while (*at != '\0') {
    const bool startsNumber = (*at >= '0' && *at <= '9') || (*at == '-' && at[1] >= '0' && at[1] <= '9');
    if (!startsNumber) {
      text += *at++;
      continue;
    }
    char* end = nullptr;
    parsed.numbers.push_back(std::strtod(at, &end));
    parsed.texts.push_back(text);
    text.clear();
    at = end;
  }
  parsed.texts.push_back(text);
  return parsed;
}

// Within five significant digits.
void expectNear(double shown, double expected) {
  EXPECT_NEAR(shown / expected, 1.0, 5e-5) << shown;
}

TEST(TimeEstimate, NoLineUpTo464Rows) {
  for (const Workload workload : {Workload::dalga, Workload::parca, Workload::mekan, Workload::zaman}) {
    for (const int rows : {464, 0, 1, -2'000'000})
      EXPECT_FALSE(window::timeEstimateLine(workload, rows)) << rows;
    EXPECT_TRUE(window::timeEstimateLine(workload, 465));
  }
  EXPECT_LE(table::timeEstimate(464).tripleLoopSeconds, 1.0f);
  EXPECT_GT(table::timeEstimate(465).tripleLoopSeconds, 1.0f);
}

TEST(TimeEstimate, FiguresInSinglePrecision) {
  const table::TimeEstimate estimate = table::timeEstimate(1000);
  EXPECT_EQ(estimate.tripleLoopSeconds, 10.0f);
  EXPECT_EQ(estimate.tripleLoopHours, 10.0f / 3600.0f);
  EXPECT_EQ(estimate.quadLoopYears, static_cast<float>(1000.0L * (10.0f / 3600.0f) * (1.0 / 8760)));
}

TEST(TimeEstimate, LinesAndUnitsPerWorkload) {
  const double hours1000 = 10.0f / 3600.0f;
  struct Case {
    Workload workload;
    int rows;
    std::vector<double> numbers;
    std::vector<std::string> texts;
  };
  const double hours300k = static_cast<float>(static_cast<float>(2.7e16L * 1e-8) / 3600.0L);
  const double years300k = static_cast<float>(300'000 * hours300k / 8760);
  const Case cases[] = {
      {Workload::parca, 1000, {1.1574e-4, 3.1710e-7}, {"", " gun ", " yil "}},
      {Workload::zaman, 1000, {3.1710e-4}, {" İşlem süresi ", " yıl "}},
      {Workload::dalga, 1000, {hours1000 / 24'000, hours1000 / 8'760'000}, {"", " gun ", " yil "}},
      {Workload::mekan, 1000, {1000 * hours1000 / 8760, 3.1710e-10}, {"", " yil ", " milyon yil "}},
      // 8760 * 300,000 is beyond 32 bits; the year figure is the day figure divided by 365.
      {Workload::dalga,
       300'000,
       {hours300k / 7'200'000, hours300k / 2'628'000'000.0},
       {"", " gun ", " yil "}},
      {Workload::zaman, 300'000, {years300k * 1e-6}, {" İşlem süresi ", " milyon yıl "}},
      {Workload::zaman, 2'000'000, {5.07356e9 * 1e-9}, {" İşlem süresi ", " milyar yıl "}},
  };
  for (const Case& test : cases) {
    const auto line = window::timeEstimateLine(test.workload, test.rows);
    ASSERT_TRUE(line) << test.rows;
    SCOPED_TRACE(*line);
    const Parsed parsed = parse(*line);
    EXPECT_EQ(parsed.texts, test.texts);
    ASSERT_EQ(parsed.numbers.size(), test.numbers.size());
    for (std::size_t k = 0; k < test.numbers.size(); ++k) expectNear(parsed.numbers[k], test.numbers[k]);
  }
  const Parsed dalga = parse(*window::timeEstimateLine(Workload::dalga, 300'000));
  ASSERT_EQ(dalga.numbers.size(), 2u);
  EXPECT_GT(dalga.numbers[1], 0);
  expectNear(dalga.numbers[0] / dalga.numbers[1], 365);
}

TEST(TimeEstimate, ZamanUnitRowsAndTheirBounds) {
  struct Case {
    float years;
    const char* line;
  };
  const Case cases[] = {
      {0.5f, " İşlem süresi 0.5 yıl "},
      {999.5f, " İşlem süresi 999.5 yıl "},
      {1000.0f, " İşlem süresi 1 bin yıl "},
      {2500.0f, " İşlem süresi 2.5 bin yıl "},
      {1'000'000.0f, " İşlem süresi 1 milyon yıl "},
      {1e9f, " İşlem süresi 1 milyar yıl "},
      {4'398'046'511'104.0f, " İşlem süresi 4398.046511104 milyar yıl "},  // 2^42
  };
  for (const Case& test : cases) EXPECT_EQ(window::zamanEstimateLine(test.years), test.line) << test.years;
  EXPECT_EQ(parse(window::zamanEstimateLine(999'999.94f)).texts.back(), " bin yıl ");
  EXPECT_EQ(parse(window::zamanEstimateLine(999'999'940.0f)).texts.back(), " milyon yıl ");
}

}  // namespace

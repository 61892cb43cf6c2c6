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
  // numbers holds each number in order of appearance. texts always holds one entry more: the text
  // before each number, then the text after the last. A line with no number gives no numbers and
  // one text.
  std::vector<double> numbers;
  std::vector<std::string> texts;
};
Parsed parse(const std::string& line) {
  Parsed parsed;
  std::string text;
  const char* at = line.c_str();
  while (*at != '\0') {
    // A minus opens a number only when a digit follows it. A '+' or '.' is kept as text, so '.5'
    // gives the text '.' and then the number 5.
    const bool startsNumber = (*at >= '0' && *at <= '9') || (*at == '-' && at[1] >= '0' && at[1] <= '9');
    if (!startsNumber) {
      text += *at++;
      continue;
    }
    char* end = nullptr;
    // strtod reads a fraction and an exponent too, so 3.1710e-4 is one number, and end lands just
    // after it.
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
  // The ratio, not the difference, is compared, so the tolerance grows with the figure; every
  // expected value given in this file is nonzero.
  EXPECT_NEAR(shown / expected, 1.0, 5e-5) << shown;
}

TEST(TimeEstimate, NoLineUpTo464Rows) {
  // 464 rows give 464^3 = 99,897,344 steps, 0.999 s at 10 ns a step, and show no line. 465 rows
  // give 100,544,625 steps, 1.005 s, the first count with a line, for every workload.
  for (const Workload workload : {Workload::dalga, Workload::parca, Workload::mekan, Workload::zaman}) {
    for (const int rows : {464, 0, 1, -2'000'000})
      EXPECT_FALSE(window::timeEstimateLine(workload, rows)) << rows;
    EXPECT_TRUE(window::timeEstimateLine(workload, 465));
  }
  EXPECT_LE(table::timeEstimate(464).tripleLoopSeconds, 1.0f);
  EXPECT_GT(table::timeEstimate(465).tripleLoopSeconds, 1.0f);
}

// X^3 steps of 10 ns, in hours, and X^4 steps in years of 8,760 hours, each figure a float: 1000 rows take
// 10 s, 1/360 h and 1/3,153,600 year; 300,000 rows 2.7e8 s, 75,000 h and about 2.57 million years.
TEST(TimeEstimate, FiguresInSinglePrecision) {
  struct Case {
    int rows;
    float seconds, hours, years;
  };
  const Case cases[] = {
      {1000, 10.0f, 0.00277777785f, 3.17097933e-4f},
      {300'000, 2.7e8f, 75'000.0f, 2'568'493.25f},
  };
  for (const Case& c : cases) {
    const table::TimeEstimate estimate = table::timeEstimate(c.rows);
    // Exact equality: each expected literal must be the very float the estimate rounds to, not
    // only a close decimal.
    EXPECT_EQ(estimate.tripleLoopSeconds, c.seconds) << c.rows;
    EXPECT_EQ(estimate.tripleLoopHours, c.hours) << c.rows;
    EXPECT_EQ(estimate.quadLoopYears, c.years) << c.rows;
  }
}

TEST(TimeEstimate, LinesAndUnitsPerWorkload) {
  struct Case {
    Workload workload;
    int rows;
    std::vector<double> numbers;
    std::vector<std::string> texts;
  };
  // Worked: 1000 rows take 10 s, which parca shows as 10 / 86,400 = 1.1574e-4 days and 10 /
  // 31,536,000 = 3.1710e-7 years. The dalga figures are 1000 times smaller, 0.01 s, and 300,000
  // dalga rows give 900 s = 0.0104167 days.
  const Case cases[] = {
      {Workload::parca, 1000, {1.1574e-4, 3.1710e-7}, {"", " gun ", " yil "}},
      {Workload::zaman, 1000, {3.1710e-4}, {" İşlem süresi ", " yıl "}},
      {Workload::dalga, 1000, {1.15741e-7, 3.17098e-10}, {"", " gun ", " yil "}},
      {Workload::mekan, 1000, {3.1710e-4, 3.1710e-10}, {"", " yil ", " milyon yil "}},
      // 8760 * 300,000 is beyond 32 bits; the year figure is the day figure divided by 365.
      {Workload::dalga, 300'000, {0.0104167, 2.85388e-5}, {"", " gun ", " yil "}},
      {Workload::zaman, 300'000, {2.56849}, {" İşlem süresi ", " milyon yıl "}},
      {Workload::zaman, 2'000'000, {5.07356e9 * 1e-9}, {" İşlem süresi ", " milyar yıl "}},
  };
  for (const Case& test : cases) {
    const auto line = window::timeEstimateLine(test.workload, test.rows);
    ASSERT_TRUE(line) << test.rows;
    SCOPED_TRACE(*line);
    const Parsed parsed = parse(*line);
    // Texts are compared byte for byte, so spacing and the unit word must match, with the zaman
    // lines using dotless ı and the others plain yil.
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
  // As floats these are 999,999.9375 and 999,999,936, both still below the next step, so the
  // smaller unit stays; only the unit text is checked, not the figure.
  EXPECT_EQ(parse(window::zamanEstimateLine(999'999.94f)).texts.back(), " bin yıl ");
  EXPECT_EQ(parse(window::zamanEstimateLine(999'999'940.0f)).texts.back(), " milyon yıl ");
}

}  // namespace

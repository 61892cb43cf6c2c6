/*
 * Checks that ListLines keeps free text and numbered lines in the order they were added, and shows
 * a numbered line as "number : value" when it is read. Changes are counted in a generation counter
 * and reported to one observer. Adding a run of numbered lines must give the same lines as adding
 * them one by one, with a single notification. A run that would pass INT32_MAX throws length_error
 * and changes nothing. format writes one line into a caller's buffer of maxLineLength characters.
 */
#include "platform/list_lines.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ListLines, FormatsNumberedLinesOnRead) {
  struct Case {
    const char* name;
    std::int32_t number;
    std::int32_t value;
    const char* line;
  };
  const Case cases[] = {
      {"zeros", 0, 0, "0 : 0"},
      {"row with value", 100, 4711, "100 : 4711"},
      {"negative value", 7, -5, "7 : -5"},
      {"extremes", INT32_MAX, INT32_MIN, "2147483647 : -2147483648"},
      {"the number that marks free text", INT32_MIN, 3, "-2147483648 : 3"},
  };
  for (const Case& c : cases) {
    ListLines lines;
    lines.addNumbered(c.number, c.value);
    ASSERT_EQ(lines.count(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.line) << c.name;
  }
}

TEST(ListLines, KeepsFreeTextAndNumberedLinesInOrder) {
  ListLines lines;
  lines.add("başlık");
  lines.addNumbered(1, 2);
  lines.add("");
  EXPECT_EQ(lines.all(), (std::vector<std::string>{"başlık", "1 : 2", ""}));
  EXPECT_THROW(lines[3], std::out_of_range);
}

TEST(ListLines, ClearEmptiesAndCountsGenerationsAndNotifies) {
  ListLines lines;
  int changes = 0;
  lines.setObserver([&] { ++changes; });
  lines.addNumbered(1, 1);
  lines.add("x");
  const auto before = lines.generation();
  lines.clear();
  EXPECT_EQ(lines.count(), 0u);
  EXPECT_EQ(lines.generation(), before + 1);
  // Three notifications: one for each of the two adds and one for the clear. The generation above
  // rises by one for the clear.
  EXPECT_EQ(changes, 3);
  lines.add("y");
  EXPECT_EQ(lines[0], "y");  // free text indexes restart after a clear
}

// A run of lines appended in one step holds what the same lines appended one by one hold, after whatever
// was there, and tells its observer once.
TEST(ListLines, RunOfNumberedLinesEqualsTheLinesOneByOne) {
  struct Case {
    const char* name;
    std::int32_t first;
    std::size_t count;
  };
  const Case cases[] = {
      {"none", 0, 0},
      {"rows from zero", 0, 1000},
      {"from the number that marks free text", INT32_MIN, 3},
      {"up to the largest number", INT32_MAX - 2, 3},
      {"negative into positive", -2, 5},
  };
  for (const Case& c : cases) {
    // A fixed function of the index that wraps in 32 bits, so both lists receive identical values.
    const auto value = [](std::size_t i) { return static_cast<std::int32_t>(i * 2654435761u); };
    ListLines run;
    ListLines oneByOne;
    // Both lists start with the same two lines, so the run has to land after existing content.
    for (ListLines* lines : {&run, &oneByOne}) {
      lines->add("başlık");
      lines->addNumbered(9, 9);
    }
    int changes = 0;
    run.setObserver([&] { ++changes; });
    run.addNumberedRun(c.first, c.count, value);
    for (std::size_t i = 0; i < c.count; ++i)
      oneByOne.addNumbered(static_cast<std::int32_t>(c.first + static_cast<std::int64_t>(i)), value(i));
    EXPECT_EQ(run.all(), oneByOne.all()) << c.name;
    EXPECT_EQ(changes, c.count > 0 ? 1 : 0) << c.name;
  }
}

TEST(ListLines, RunPastTheLargestNumberAddsNothing) {
  ListLines lines;
  lines.addNumbered(1, 1);
  int changes = 0;
  lines.setObserver([&] { ++changes; });
  // Three numbers from INT32_MAX-1 would need INT32_MAX+1. The whole run is refused: it throws,
  // the list is unchanged and the observer is never called.
  EXPECT_THROW(lines.addNumberedRun(INT32_MAX - 1, 3, [](std::size_t) { return 0; }), std::length_error);
  EXPECT_EQ(lines.all(), (std::vector<std::string>{"1 : 1"}));
  EXPECT_EQ(changes, 0);
}

TEST(ListLines, FormatsIntoABuffer) {
  ListLines lines;
  lines.addNumbered(INT32_MIN + 1, INT32_MIN);
  lines.add(std::string(100, 'x'));
  char buffer[ListLines::maxLineLength];
  EXPECT_EQ(std::string(buffer, lines.format(0, buffer)), "-2147483647 : -2147483648");
  // A 100-character line comes back cut to maxLineLength characters. format returns the length it
  // wrote.
  EXPECT_EQ(std::string(buffer, lines.format(1, buffer)), std::string(ListLines::maxLineLength, 'x'));
  EXPECT_THROW(lines.format(2, buffer), std::out_of_range);
}

}  // namespace

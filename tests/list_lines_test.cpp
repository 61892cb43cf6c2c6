#include "platform/list_lines.h"

#include <gtest/gtest.h>

#include <climits>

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
  EXPECT_EQ(changes, 3);
  lines.add("y");
  EXPECT_EQ(lines[0], "y");  // free text indexes restart after a clear
}

}  // namespace

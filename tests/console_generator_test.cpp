// The console generator: the classic sequence from its fixed start, within 0..32767.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/generator.h"

namespace {

TEST(ConsoleGenerator, StartsWithTheClassicSequence) {
  console::Generator generator;
  std::vector<std::int32_t> drawn;
  for (int i = 0; i < 10; ++i) drawn.push_back(generator.next());
  EXPECT_EQ(drawn,
            (std::vector<std::int32_t>{16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086}));
}

TEST(ConsoleGenerator, StaysWithinRangeAndReachesBothEnds) {
  console::Generator generator;
  bool sawZero = false;
  bool sawMax = false;
  for (int i = 0; i < 1 << 20; ++i) {
    const std::int32_t value = generator.next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, console::Generator::maxValue);
    sawZero = sawZero || value == 0;
    sawMax = sawMax || value == console::Generator::maxValue;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawMax);
}

}  // namespace

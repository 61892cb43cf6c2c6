// The 28-digit line of "Bilgiyi hesapla".
#include "window/memo_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(DigitLine, TwentyEightDigitsMostSignificantFirst) {
  residue::DigitArray digits{};
  for (int p = 2; p <= 29; ++p) digits[p] = (p - 2) % 10;
  digits[30] = 7;  // beyond the line
  EXPECT_EQ(window::digitLine(digits), "7654321098765432109876543210");
}

}  // namespace

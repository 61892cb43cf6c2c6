#include "residue/mixed_radix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/reference/residue_numbers.h"

namespace residue {
namespace {

using reference::cpp_int;

// The tables and the three working arrays, each a heap block of its own so that AddressSanitizer sees any
// access past one of them.
class MixedRadixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buildPrimeTable(*primes);
    buildPrefixProducts(workingBound, *primes, *prefixProducts);
  }

  MixedRadix radix() { return {*primes, *prefixProducts, *residueInput, *mixedDigits, *resultDigits}; }

  // Converts x (0 <= x < M) from its residues and checks everything the conversion leaves behind.
  void expectReconstructed(const cpp_int& x) {
    SCOPED_TRACE("x = " + x.str());
    const auto residues = reference::residuesOf(x);
    const auto digits = reference::mixedDigitsOf(x);
    const double value = radix().mixedRadixValue(residues.data(), workingBound);
    for (int q = 2; q < workingBound; ++q) {
      ASSERT_EQ((*residueInput)[q], residues[q]) << "residueInput[" << q << "]";
      ASSERT_EQ((*mixedDigits)[q], digits[q]) << "mixedDigits[" << q << "]";
    }
    EXPECT_EQ(value, reference::windowDoubleOf(digits));
    // Whatever the rounding of the last steps, the double is within a few units of the last place.
    EXPECT_LE(std::abs(value - x.convert_to<double>()), std::max(1.0, std::ldexp(value, -50)));

    radix().mixedToBaseDigits(10, 30);
    std::string decimal;
    for (int p = 29; p >= 2; --p) decimal += static_cast<char>('0' + (*resultDigits)[p]);
    EXPECT_EQ(decimal, reference::paddedDecimal(x, 28));
    EXPECT_EQ((*resultDigits)[1], 0);
  }

  std::unique_ptr<PrimeTable> primes = std::make_unique<PrimeTable>();
  std::unique_ptr<DigitArray> prefixProducts = std::make_unique<DigitArray>();
  std::unique_ptr<DigitArray> residueInput = std::make_unique<DigitArray>();
  std::unique_ptr<DigitArray> mixedDigits = std::make_unique<DigitArray>();
  std::unique_ptr<DigitArray> resultDigits = std::make_unique<DigitArray>();
};

// A number below M of a random bit length, so that small values are drawn as often as large ones.
cpp_int randomBelowM(std::mt19937_64& random) {
  cpp_int x = (cpp_int(random()) << 64) | random();
  x >>= static_cast<unsigned>(std::uniform_int_distribution<int>(128 - 77, 127)(random));
  return x % reference::productOfModuli();
}

TEST_F(MixedRadixTest, KnownValues) {
  const cpp_int m = reference::productOfModuli();
  ASSERT_EQ(m.str(), "117288381359406970983270");
  struct Row {
    const char* name;
    cpp_int x;
    std::optional<double> value;       // the double, where it is known outright
    std::vector<std::int32_t> digits;  // mixedDigits[2], [3], ...
  };
  std::vector<std::int32_t> lastDigits;  // M - 1: every digit primes[k] - 1
  for (int q = 2; q < workingBound; ++q) lastDigits.push_back(reference::moduli[q] - 1);
  const Row rows[] = {
      {"zero", 0, 0.0, std::vector<std::int32_t>(18, 0)},
      {"one", 1, 1.0, {1, 0, 0}},
      {"two", 2, 2.0, {0, 1, 0}},
      {"12,345", 12'345, 12'345.0, {1, 1, 2, 5, 3, 5, 0, 0}},
      {"2^53 - 1", (cpp_int(1) << 53) - 1, 9'007'199'254'740'991.0, {}},
      {"2^53 + 1 rounds to 2^53", (cpp_int(1) << 53) + 1, 9'007'199'254'740'992.0, {}},
      {"M - 4", m - 4, std::nullopt, {}},
      {"M - 1", m - 1, std::nullopt, lastDigits},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    expectReconstructed(row.x);
    if (row.value) {
      EXPECT_EQ(radix().mixedRadixValue(reference::residuesOf(row.x).data(), workingBound), *row.value);
    }
    for (std::size_t k = 0; k < row.digits.size(); ++k) EXPECT_EQ((*mixedDigits)[2 + k], row.digits[k]);
  }
}

TEST_F(MixedRadixTest, RandomValuesBelowTheProductOfTheModuli) {
  const auto seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  for (int n = 0; n < 400 && !HasFatalFailure(); ++n) expectReconstructed(randomBelowM(random));
}

TEST_F(MixedRadixTest, PrefixIsTheValueOfTheLowerDigitsModuloAnyModulus) {
  const auto seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  for (int n = 0; n < 50; ++n) {
    const cpp_int x = randomBelowM(random);
    radix().mixedRadixValue(reference::residuesOf(x).data(), workingBound);
    cpp_int lower = 1;  // the product of the moduli below index j
    for (int j = 2; j <= workingBound; ++j) {
      for (const std::int32_t m : {(*primes)[j], 1, 7, 1000, INT32_MAX}) {
        ASSERT_EQ(radix().mixedRadixPrefix(j, m), static_cast<std::int32_t>(x % lower % m))
            << "x = " << x << ", count " << j << ", m " << m;
      }
      lower *= (*primes)[j];
    }
  }
  EXPECT_EQ(radix().mixedRadixPrefix(20, 0), 0);
  EXPECT_EQ(radix().mixedRadixPrefix(20, -7), 0);
}

TEST(SolveDigit, CandidateSearch) {
  struct Row {
    const char* name;
    std::int32_t a, b, c, m, expected;
  };
  const Row rows[] = {
      {"the one match: 3 + 2*4 = 11 = 1 mod 5", 3, 2, 1, 5, 4},
      {"digit 0", 4, 9, 4, 61, 0},
      {"largest digit", 0, 1, 60, 61, 60},
      {"modulus 1", 0, 1, 0, 1, 0},
      {"every t matches: the last one", 2, 0, 2, 7, 6},
      {"b = 0 and no match", 2, 0, 3, 7, 0},
      {"c = m matches nothing", 0, 1, 61, 61, 0},
      {"negative c matches nothing", 0, 1, -1, 61, 0},
      {"modulus 0 tries nothing", 1, 1, 0, 0, 0},
      {"negative modulus tries nothing", 1, 1, 0, -5, 0},
      {"extreme operands do not overflow", INT32_MAX, INT32_MAX, 0, 3, 2},
  };
  for (const Row& row : rows) EXPECT_EQ(solveDigit(row.a, row.b, row.c, row.m), row.expected) << row.name;
}

TEST_F(MixedRadixTest, CountBoundsWhatIsConvertedAndWritten) {
  const cpp_int x("98765432109876543210987");
  const auto residues = reference::residuesOf(x);
  constexpr std::int32_t untouched = -123;
  const auto fillWorkingArrays = [&] {
    residueInput->fill(untouched);
    mixedDigits->fill(untouched);
  };
  // The digits above the converted ones are 0, whatever they held: they are the value's digits too.
  const auto expectDigitsFrom = [&](int first, const char* what) {
    for (int i = 0; i < 2; ++i) EXPECT_EQ((*mixedDigits)[i], untouched) << what << ", " << i;
    for (int i = first; i < digitArraySize; ++i) {
      EXPECT_EQ((*mixedDigits)[i], 0) << what << ", " << i;
      EXPECT_EQ((*residueInput)[i], untouched) << what << ", " << i;
    }
  };
  // Count 10: the digits 2..9, that is x modulo 2 * 3 * ... * 19.
  fillWorkingArrays();
  EXPECT_EQ(radix().mixedRadixValue(residues.data(), 10), static_cast<double>(x % 9'699'690));
  expectDigitsFrom(10, "count 10");
  // Above the bound the prefix products are built for: as 20.
  const double full = radix().mixedRadixValue(residues.data(), workingBound);
  for (const int count : {21, 30, 100, INT_MAX}) {
    fillWorkingArrays();
    EXPECT_EQ(radix().mixedRadixValue(residues.data(), count), full) << count;
    expectDigitsFrom(workingBound, "above the bound");
  }
  // Two or less: the value 0, every digit 0.
  for (const int count : {2, 0, -1, INT_MIN}) {
    fillWorkingArrays();
    EXPECT_EQ(radix().mixedRadixValue(residues.data(), count), 0.0) << count;
    expectDigitsFrom(2, "two or less");
  }
}

// A conversion to decimal over more digits than the residues gave reads only digits the value wrote.
TEST_F(MixedRadixTest, DecimalDigitsBeyondTheResiduesReadNoStaleDigit) {
  const cpp_int x("98765432109876543210987");
  const auto residues = reference::residuesOf(x);
  mixedDigits->fill(7);
  radix().mixedRadixValue(residues.data(), workingBound);
  radix().mixedToBaseDigits(10, 30);
  cpp_int rebuilt = 0;
  for (int p = 30; p >= 2; --p) rebuilt = rebuilt * 10 + (*resultDigits)[p];
  EXPECT_EQ(rebuilt, x % reference::productOfModuli());
}

TEST_F(MixedRadixTest, ResiduesOutOfRangeGiveDigitsInRange) {
  std::array<std::int32_t, workingBound> residues{};
  for (int q = 2; q < workingBound; ++q) {
    const std::int32_t outOfRange[] = {-1, reference::moduli[q], INT32_MIN, INT32_MAX};
    residues[q] = outOfRange[q % 4];
  }
  const double value = radix().mixedRadixValue(residues.data(), workingBound);
  EXPECT_TRUE(std::isfinite(value));
  EXPECT_EQ((*mixedDigits)[2], residues[2]) << "the lowest digit is the residue itself";
  for (int q = 3; q < workingBound; ++q) {
    EXPECT_GE((*mixedDigits)[q], 0) << q;
    EXPECT_LT((*mixedDigits)[q], reference::moduli[q]) << q;
  }
}

TEST_F(MixedRadixTest, OtherBases) {
  const auto seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  struct Row {
    int base;
    int count;  // takes in every digit (count >= 19) and every number below M (base^(count-1) > M)
  };
  const Row rows[] = {{2, 80}, {7, 30}, {16, 22}, {10'000, 19}};
  for (const cpp_int& x : {cpp_int(reference::productOfModuli() - 1), randomBelowM(random), cpp_int(0)}) {
    radix().mixedRadixValue(reference::residuesOf(x).data(), workingBound);
    for (const Row& row : rows) {
      radix().mixedToBaseDigits(row.base, row.count);
      cpp_int rest = x;
      for (int p = 2; p <= row.count; ++p) {
        ASSERT_EQ((*resultDigits)[p], static_cast<std::int32_t>(rest % row.base))
            << "x = " << x << ", base " << row.base << ", position " << p;
        rest /= row.base;
      }
    }
  }
}

// Whatever the digits, base and count, the conversion stays inside its arrays (AddressSanitizer watches the
// separate blocks) and leaves out the positions past its bound.
TEST_F(MixedRadixTest, BaseDigitsStayInsideTheirArrays) {
  const auto seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  constexpr std::int32_t untouched = 77'777;
  for (const int base : {INT_MIN, -10, 0, 1, 2, 10, 10'000, 10'001, INT_MAX}) {
    for (const int count : {INT_MIN, -1, 0, 1, 2, 3, 30, 98, 99, 100, 101, INT_MAX}) {
      SCOPED_TRACE("base " + std::to_string(base) + ", count " + std::to_string(count));
      for (int p = 0; p < digitArraySize; ++p) {
        (*mixedDigits)[p] = p % 3 == 0   ? INT32_MIN
                            : p % 3 == 1 ? INT32_MAX
                                         : static_cast<std::int32_t>(random());
      }
      const DigitArray digitsBefore = *mixedDigits;
      resultDigits->fill(untouched);
      radix().mixedToBaseDigits(base, count);
      EXPECT_EQ(*mixedDigits, digitsBefore);
      const bool converts = base >= 2 && base <= 10'000 && count >= 2;
      const int last = std::min(count, digitArraySize - 1);
      for (int p = 0; p < digitArraySize; ++p) {
        if (converts && p >= 1 && p <= last) {
          if (p > 2 || last > 2) {  // the lowest digit is normalised once a weight has been added
            ASSERT_GT((*resultDigits)[p], -base) << p;
            ASSERT_LT((*resultDigits)[p], base) << p;
          }
        } else {
          ASSERT_EQ((*resultDigits)[p], untouched) << p;
        }
      }
    }
  }
}

}  // namespace
}  // namespace residue

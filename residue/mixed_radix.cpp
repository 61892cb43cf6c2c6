#include "residue/mixed_radix.h"

#include <algorithm>
#include <array>

#include "table/extended.h"

namespace residue {

std::int32_t solveDigit(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t m) {
  std::int32_t found = 0;
  for (std::int32_t t = 0; t < m; ++t) {
    // In 64 bits: the operands are residues, but nothing here may overflow whatever the caller passes.
    if ((std::int64_t{a} + std::int64_t{b} * t) % m == c) found = t;
  }
  return found;
}

std::int32_t MixedRadix::mixedRadixPrefix(int count, std::int32_t m) const {
  if (m <= 0) return 0;
  const int bound = std::min(count, digitArraySize);
  // Both values are reduced at every step, so each product stays below m^2.
  std::int64_t w = 1;
  std::int64_t r = 0;
  for (int i = 2; i < bound; ++i) {
    w = w * primes[i - 1] % m;
    r = (r + w * mixedDigits[i]) % m;
  }
  return static_cast<std::int32_t>(r);
}

double MixedRadix::mixedRadixValue(const std::int32_t residuesIn[], int count) {
  const int bound = std::min(count, workingBound);
  for (int i = 2; i < bound; ++i) {
    mixedDigits[i] = 0;
    residueInput[i] = 0;
  }
  for (int i = 2; i < bound; ++i) residueInput[i] = residuesIn[i];
  // The digits above the value's own are 0: a conversion to another base reads them.
  std::fill(mixedDigits.begin() + std::max(bound, 2), mixedDigits.end(), 0);
  if (bound > 2) mixedDigits[2] = residueInput[2];
  for (int j = 3; j < bound; ++j) {
    const std::int32_t m = primes[j];
    const std::int32_t d = mixedRadixPrefix(j, m);
    mixedDigits[j] = solveDigit(d, prefixProducts[j], residueInput[j], m);
  }
  // Each partial sum and weight is rounded to double as it is stored; within one assignment the product
  // and the sum are carried in the 80-bit extended format, so digit * weight is exact before the addition.
  double sum = 0.0;
  double w = 1.0;
  for (int k = 2; k < bound; ++k) {
    sum = static_cast<double>(table::Extended(mixedDigits[k]) * w + sum);
    w = static_cast<double>(table::Extended(primes[k]) * w);
  }
  return sum;
}

void MixedRadix::mixedToBaseDigits(int base, int count) {
  // Digits and carries stay below 600 * base with the moduli of the table, far inside 64 bits; the limit on
  // the base keeps that so whatever the caller passes.
  constexpr int largestBase = 10'000;
  if (base < 2 || base > largestBase) return;
  const int last = std::min(count, digitArraySize - 1);  // positions 2..last, carries into last+1 discarded
  std::array<std::int64_t, digitArraySize> weight{};
  std::array<std::int64_t, digitArraySize> sum{};
  std::array<std::int64_t, digitArraySize> digits{};
  for (int p = 1; p <= last; ++p) digits[p] = mixedDigits[p];
  if (last < 2) return;
  const auto normalise = [base, last](std::array<std::int64_t, digitArraySize>& number) {
    for (int p = 2; p <= last; ++p) {
      const std::int64_t e = number[p];
      number[p] = e % base;
      if (p < last) number[p + 1] += e / base;
    }
  };
  sum[2] = digits[2];
  weight[2] = 1;
  for (int i = 2; i < last; ++i) {
    for (int p = 2; p <= last; ++p) weight[p] *= primes[i];
    normalise(weight);
    for (int p = 2; p <= last; ++p) sum[p] += weight[p] * digits[i + 1];
    normalise(sum);
  }
  for (int p = 1; p <= last; ++p) resultDigits[p] = static_cast<std::int32_t>(sum[p]);
}

}  // namespace residue

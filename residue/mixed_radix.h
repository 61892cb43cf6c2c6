// Turning a residue vector back into a number: mixed-radix digits found by trying every candidate (no
// modular inverse), then the value as a double or as exact digits in a given base.
#pragma once

#include <cstdint>

#include "residue/modulus_tables.h"

namespace residue {

// The working storage of a conversion, owned by the window: read-only tables and the three digit arrays.
struct MixedRadix {
  const PrimeTable& primes;
  const DigitArray& prefixProducts;  // built for at least the count in use
  DigitArray& residueInput;
  DigitArray& mixedDigits;
  DigitArray& resultDigits;

  // (d2*w2 + ... + d(count-1)*w(count-1)) mod m, the value of mixedDigits[2..count-1] modulo m.
  std::int32_t mixedRadixPrefix(int count, std::int32_t m) const;

  // Copies residuesIn[2..count-1] into residueInput, finds mixedDigits[2..count-1], and returns the value in
  // double precision (exact below 2^53). count is taken as at most workingBound, the bound prefixProducts is
  // built for.
  double mixedRadixValue(const std::int32_t residuesIn[], int count);

  // The digits of the number in mixedDigits[2..count] in the given base into resultDigits[2..count], least
  // significant at position 2; exact while the number is below base^(count-1). count is taken as at most
  // digitArraySize - 2, and a base below 2 writes nothing.
  void mixedToBaseDigits(int base, int count);
};

// The t in 0..m-1 with (a + b*t) mod m == c, the last one found when several match. When none matches (c
// outside 0..m-1, or b a multiple of a prime m) it returns 0, so that a digit always stays inside 0..m-1 and
// the reconstruction yields some number below the product of the moduli rather than a digit out of range. m
// must be positive.
std::int32_t solveDigit(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t m);

}  // namespace residue

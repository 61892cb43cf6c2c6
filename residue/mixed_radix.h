// Turning a residue vector back into a number: mixed-radix digits found by trying every candidate (no
// modular inverse), then the value as a double or as exact digits in a given base.
#pragma once

#include <cstdint>

#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"

namespace residue {

// The working storage of a conversion, owned by the window: read-only tables and the three digit arrays.
struct MixedRadix {
  static MixedRadix of(ResidueArrays& arrays) {
    return {arrays.primes, arrays.prefixProducts, arrays.residueInput, arrays.mixedDigits,
            arrays.resultDigits};
  }

  const PrimeTable& primes;
  const DigitArray& prefixProducts;  // built for at least the count in use
  DigitArray& residueInput;
  DigitArray& mixedDigits;
  DigitArray& resultDigits;

  // (d2*w2 + ... + d(count-1)*w(count-1)) mod m, the value of mixedDigits[2..count-1] modulo m. count is
  // taken as at most digitArraySize; a modulus m of 0 or less gives 0.
  std::int32_t mixedRadixPrefix(int count, std::int32_t m) const;

  // Copies residuesIn[2..count-1] into residueInput, finds mixedDigits[2..count-1], sets every digit above
  // them to 0 (so that mixedToBaseDigits converts this value whatever count it is given), and returns the
  // value in double precision (exact below 2^53). count is taken as at most workingBound, the bound
  // prefixProducts is built for. Residues are expected in 0..primes[i]-1: the lowest digit is residueInput[2]
  // itself, and a residue out of range elsewhere gives the digit solveDigit returns for no match.
  double mixedRadixValue(const std::int32_t residuesIn[], int count);

  // The digits of the number in mixedDigits[2..count] in the given base into resultDigits[2..count], least
  // significant at position 2; exact while the number is below base^(count-1); resultDigits[1] is set to 0.
  // count is taken as at most digitArraySize - 1 (positions 2..99, the carry out of the last discarded);
  // a count below 2, or a base outside 2..10,000, writes nothing.
  void mixedToBaseDigits(int base, int count);
};

// The t in 0..m-1 with (a + b*t) mod m == c, the last one found when several match. When none matches (c
// outside 0..m-1, or b a multiple of a prime m) it returns 0, so that a digit always stays inside 0..m-1 and
// the reconstruction yields some number below the product of the moduli rather than a digit out of range. m
// must be positive.
std::int32_t solveDigit(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t m);

}  // namespace residue

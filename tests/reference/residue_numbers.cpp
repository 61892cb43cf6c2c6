/*
 * Derives a number's residue-system view from its exact cpp_int value: its residues per working
 * modulus, its reduction modulo M (the product of the moduli), its mixed-radix digits, the double
 * rebuilt from those digits, and the zero-padded decimal line. shownValueOf and digitLineOf reduce
 * modulo M first, so negative or oversized results wrap into 0..M-1 before any digits are taken.
 */
#include "tests/reference/residue_numbers.h"

namespace reference {

const cpp_int& productOfModuli() {
  // The lambda runs once, on the first call, and the static local keeps the product for every
  // later call.
  static const cpp_int product = [] {
    cpp_int p = 1;
    for (int q = 2; q < 20; ++q) p *= moduli[q];
    return p;
  }();
  return product;
}

namespace {

cpp_int floorMod(const cpp_int& x, const cpp_int& m) {
  cpp_int rest = x % m;
  // cpp_int `%` takes the sign of x, so a negative remainder is shifted up by m: -4 mod 61 gives
  // -4 + 61 = 57.
  if (rest < 0) rest += m;
  return rest;
}

}  // namespace

std::int32_t residueOf(const cpp_int& x, std::int32_t m) {
  return static_cast<std::int32_t>(floorMod(x, m));
}

cpp_int reducedModM(const cpp_int& x) {
  return floorMod(x, productOfModuli());
}

ModulusArray residuesOf(const cpp_int& x) {
  ModulusArray result{};
  for (int q = 2; q < 20; ++q) result[q] = residueOf(x, moduli[q]);
  return result;
}

ModulusArray mixedDigitsOf(cpp_int x) {
  ModulusArray digits{};
  for (int q = 2; q < 20; ++q) {
    // With x in 0..M-1, each digit is the remainder before that modulus is divided out, so it lies
    // in 0..moduli[q]-1, and x reaches 0 after index 19.
    digits[q] = static_cast<std::int32_t>(x % moduli[q]);
    x /= moduli[q];
  }
  return digits;
}

double windowDoubleOf(const ModulusArray& digits) {
  double sum = 0.0;
  double weight = 1.0;
  for (int q = 2; q < 20; ++q) {
    // The multiply and add are done in long double and rounded to double only on assignment. After
    // step q, weight holds the product of moduli[2..q].
    sum = static_cast<double>(static_cast<long double>(digits[q]) * weight + sum);
    weight = static_cast<double>(static_cast<long double>(moduli[q]) * weight);
  }
  return sum;
}

double shownValueOf(const cpp_int& x) {
  return windowDoubleOf(mixedDigitsOf(reducedModM(x)));
}

std::string paddedDecimal(const cpp_int& x, std::size_t width) {
  const std::string digits = x.str();
  // A width no greater than the digit count adds no zeros and never cuts digits.
  std::string text(width > digits.size() ? width - digits.size() : 0, '0');
  text.append(digits);
  return text;
}

std::string digitLineOf(const cpp_int& x) {
  return paddedDecimal(reducedModM(x), 28);
}

}  // namespace reference

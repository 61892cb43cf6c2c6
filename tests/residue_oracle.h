// A plain reference for the residue engine: residues, mixed-radix digits and decimal digits of a number
// computed from its exact value with Boost.Multiprecision, without the engine's candidate search.
#pragma once

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <string>

namespace oracle {

using boost::multiprecision::cpp_int;

// The working moduli by modulus index: primes[q] for q = 2..19.
inline constexpr std::array<int, 20> moduli = {0,  1,  2,  3,  5,  7,  11, 13, 17, 19,
                                               23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

// 2 * 3 * 5 * ... * 61, the range a residue vector over the indices 2..19 determines.
inline cpp_int productOfModuli() {
  cpp_int product = 1;
  for (int q = 2; q < 20; ++q) product *= moduli[q];
  return product;
}

// x mod m in 0..m-1, also for negative x.
inline cpp_int floorMod(const cpp_int& x, const cpp_int& m) {
  cpp_int rest = x % m;
  if (rest < 0) rest += m;
  return rest;
}

// Entries 2..19: x modulo primes[q].
inline std::array<std::int32_t, 20> residuesOf(const cpp_int& x) {
  std::array<std::int32_t, 20> result{};
  for (int q = 2; q < 20; ++q) result[q] = static_cast<std::int32_t>(floorMod(x, moduli[q]));
  return result;
}

// Entries 2..19: the mixed-radix digits of x in 0..M-1, by repeated division (d2 = x mod 2, and so on).
inline std::array<std::int32_t, 20> mixedDigitsOf(cpp_int x) {
  std::array<std::int32_t, 20> digits{};
  for (int q = 2; q < 20; ++q) {
    digits[q] = static_cast<std::int32_t>(x % moduli[q]);
    x /= moduli[q];
  }
  return digits;
}

// The double the window shows for the digits: sum = digit * weight + sum and weight = p * weight in turn,
// each assignment carried in the 80-bit extended format and rounded to double when stored.
inline double windowDouble(const std::array<std::int32_t, 20>& digits) {
  double sum = 0.0;
  double weight = 1.0;
  for (int q = 2; q < 20; ++q) {
    sum = static_cast<double>(static_cast<long double>(digits[q]) * weight + sum);
    weight = static_cast<double>(static_cast<long double>(moduli[q]) * weight);
  }
  return sum;
}

// The number the window shows for an exact result x: x modulo M, rebuilt as a double.
inline double shownValue(const cpp_int& x) {
  return windowDouble(mixedDigitsOf(floorMod(x, productOfModuli())));
}

// x (0 <= x) in decimal with leading zeros to `width` digits.
inline std::string paddedDecimal(const cpp_int& x, std::size_t width) {
  std::string text = x.str();
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// The workloads over the first n rows of a table of four columns, loop by loop as they are written.
// Parça, Mekan and Zaman exactly; Dalga as the window computes it in doubles (each product rounded to double
// when stored, each sum carried in the extended format and rounded when stored).
inline cpp_int exactParca(const std::int32_t (*t)[4], int n) {
  cpp_int e = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) e += (cpp_int(t[i][0]) + t[j][1]) * t[k][2];
  return e;
}

// Mekan, or with a running e Zaman with both of its parts.
inline cpp_int exactFourLoops(const std::int32_t (*t)[4], int n, bool runningE) {
  cpp_int sum = 0;
  cpp_int e = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const cpp_int c = cpp_int(t[i][3]) * t[j][2];
      for (int k = 0; k < n; ++k) {
        const std::int32_t d = t[k][1];
        e = runningE ? cpp_int(e + c - d) : cpp_int(c - d);
        for (int l = 0; l < n; ++l) sum += e + cpp_int(d) * t[l][0];
      }
    }
  }
  return sum;
}

inline cpp_int exactMekan(const std::int32_t (*t)[4], int n) {
  return exactFourLoops(t, n, false);
}

inline cpp_int exactZaman(const std::int32_t (*t)[4], int n) {
  return exactFourLoops(t, n, true);
}

inline double dalgaDouble(const std::int32_t (*t)[4], int n) {
  double d = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double c = static_cast<double>(static_cast<long double>(t[i][2]) * t[j][3]);
      d = static_cast<double>(static_cast<long double>(d) + c);
    }
  }
  return d;
}

}  // namespace oracle

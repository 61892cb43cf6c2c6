// A number in the residue system, computed from its exact value without the engine's candidate search:
// its residues, its mixed-radix digits, the double the window rebuilds from them and its 28-digit line.
#pragma once

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

namespace reference {

using boost::multiprecision::cpp_int;

// Entries by modulus index; 2..19 are the working ones.
using ModulusArray = std::array<std::int32_t, 20>;

// The working moduli by modulus index: primes[q] for q = 2..19.
inline constexpr ModulusArray moduli = {0,  1,  2,  3,  5,  7,  11, 13, 17, 19,
                                        23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

// 2 * 3 * 5 * ... * 61 = 117,288,381,359,406,970,983,270: the range a residue vector determines.
const cpp_int& productOfModuli();

// x mod m in 0..m-1, also for negative x.
std::int32_t residueOf(const cpp_int& x, std::int32_t m);
// x mod M in 0..M-1, also for negative x: the number a residue vector stands for.
cpp_int reducedModM(const cpp_int& x);

// Entries 2..19: x modulo moduli[q].
ModulusArray residuesOf(const cpp_int& x);
// Entries 2..19: the mixed-radix digits of x in 0..M-1, by repeated division (d2 = x mod 2, and so on).
ModulusArray mixedDigitsOf(cpp_int x);

// The double the window rebuilds from mixed-radix digits: sum = digit * weight + sum and weight = p * weight
// in turn, each assignment evaluated in the 80-bit extended format and rounded to double when stored.
double windowDoubleOf(const ModulusArray& digits);
// The number the window shows for an exact result x: x mod M, rebuilt as a double.
double shownValueOf(const cpp_int& x);

// x (0 <= x) in decimal with leading zeros to `width` digits.
std::string paddedDecimal(const cpp_int& x, std::size_t width);
// The 28-digit line of a result: x mod M with leading zeros.
std::string digitLineOf(const cpp_int& x);

}  // namespace reference

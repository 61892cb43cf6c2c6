#include "tests/reference/known_tables.h"

namespace reference {

std::vector<KnownCase> knownCases() {
  const Rows one = {{1, 2, 3, 4}};
  const Rows two = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  const Rows three = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  const Rows ones = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  const Rows negative = {{0, 5, 1, 1}};  // column 1 outweighs the products
  const ZamanParts both{true, true}, onlyRunning{true, false}, onlyProduct{false, true},
      neither{false, false};
  using enum Workload;
  return {
      {"one row", one, dalga, both, 12},
      {"one row", one, parca, both, 9},
      {"one row", one, mekan, both, 12},
      {"one row", one, zaman, both, 12},
      {"two rows", two, dalga, both, 120},
      {"two rows", two, parca, both, 280},
      {"two rows", two, mekan, both, 608},
      {"two rows", two, zaman, both, 1568},
      {"two rows", two, zaman, onlyRunning, 1376},
      {"two rows", two, zaman, onlyProduct, 192},
      {"two rows", two, zaman, neither, 0},
      {"three rows", three, dalga, both, 504},
      {"three rows", three, parca, both, 2079},
      {"three rows", three, mekan, both, 6480},
      {"three rows", three, zaman, both, 40554},
      {"three rows of ones", ones, dalga, both, 9},
      {"three rows of ones", ones, parca, both, 54},
      {"three rows of ones", ones, mekan, both, 81},
      {"three rows of ones", ones, zaman, both, 81},
      {"negative result", negative, mekan, both, -4},
      {"negative result", negative, zaman, both, -4},
      {"negative result", negative, parca, both, 5},
      {"no rows", {}, dalga, both, 0},
      {"no rows", {}, parca, both, 0},
      {"no rows", {}, mekan, both, 0},
      {"no rows", {}, zaman, both, 0},
  };
}

const Rows& above2To53() {
  static const Rows rows = {{-284139429, 866423510, 2119740549, 2117400577},
                            {-702891585, 1965989775, 1624991868, 899119105},
                            {-1841756010, 985674152, 1, 1962518529}};
  return rows;
}

// Computed once with Python's exact fractions, not with this code nor with any C++ floating point: each
// loop step of the workload as listed, every operation of an assignment rounded to nearest-even at 64
// significant bits (the extended format) and the assignment's result again at 53 bits (the stored double):
//
//   def rnd(x, bits):                      # x a Fraction, not 0
//       s, x, e = (-1 if x < 0 else 1), abs(x), 0
//       while x >= 2**bits: x /= 2; e += 1
//       while x < 2**(bits - 1): x *= 2; e -= 1
//       n = x.numerator // x.denominator; r = x - n
//       if r > Fraction(1, 2) or (r == Fraction(1, 2) and n % 2): n += 1
//       return s * n * Fraction(2)**e
//   X, D = lambda v: rnd(v, 64), lambda v: rnd(v, 53)
//
// so that Dalga's step is c = D(X(a*b)); d = D(X(d + c)), Zaman's e = D(X(X(e + c) - d)) and
// n = D(X(X(n + e) + X(d*h))), and a regrouped pass sum = D(X(X(X(factor*a)*c) + sum)). Every value is a
// whole number, written out in full.
std::vector<PinnedResult> above2To53Results() {
  const ZamanParts both{true, true}, onlyRunning{true, false}, onlyProduct{false, true};
  using enum Workload;
  return {
      {dalga, both, 18645165799192428544.0, 18645165799192428544.0},
      {parca, both, 11113995983105662976.0, 11113995983105667072.0},
      {mekan, both, 70601486305096269824.0, 70601486305096269824.0},
      {zaman, both, 2584030489407986860032.0, 2584030489407987908608.0},
      {zaman, onlyRunning, 2681235495192534450176.0, 2681235495192534974464.0},
      {zaman, onlyProduct, -97205005784547098624.0, -97205005784547180544.0},
  };
}

Rows randomRows(std::mt19937_64& random, int count, const std::array<std::int32_t, table::columns>& bounds) {
  Rows rows(static_cast<std::size_t>(count));
  for (Row& row : rows) {
    for (int c = 0; c < table::columns; ++c) {
      row[c] = std::uniform_int_distribution<std::int32_t>(-bounds[c], bounds[c])(random);
    }
  }
  return rows;
}

}  // namespace reference

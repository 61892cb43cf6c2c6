// Exact values of the four workloads over the first X rows of a table, from their closed forms in
// Boost.Multiprecision integers (O(X) work), the same values by the loops as written (for tiny tables, to
// check the closed forms), and the residues and 28-digit line the window shows for them.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <string>

#include "tests/residue_oracle.h"

namespace oracle {

struct WorkloadValues {
  cpp_int dalga;         // sum over i, j of v[i][2]*v[j][3]
  cpp_int parca;         // sum over i, j, k of (v[i][0] + v[j][1])*v[k][2]
  cpp_int mekan;         // sum over i, j, k, l of v[i][3]*v[j][2] - v[k][1] + v[k][1]*v[l][0]
  cpp_int zamanProduct;  // sum over i, j, k, l of v[l][0]*v[k][1]
  cpp_int zamanRunning;  // sum over i, j, k, l of e(i,j,k), e the running total of v[i][3]*v[j][2] - v[k][1]

  cpp_int zaman(bool runningSumPart, bool productPart) const {
    return (runningSumPart ? zamanRunning : cpp_int(0)) + (productPart ? zamanProduct : cpp_int(0));
  }
};

// Closed forms, with A_c the sum of column c and the running-sum part written as
// X * sum over i, j, k of (X^3 - pos) * t(i,j,k), pos = i*X^2 + j*X + k, t = v[i][3]*v[j][2] - v[k][1].
// table(r, c) gives the value of row r, column c.
template <class Table>
WorkloadValues closedForms(const Table& table, int rowCount) {
  using Wide = __int128;
  Wide a[4] = {0, 0, 0, 0};
  Wide i3 = 0, j2 = 0, k1 = 0;  // sums of index * value
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < 4; ++c) a[c] += table(r, c);
    i3 += Wide{r} * table(r, 3);
    j2 += Wide{r} * table(r, 2);
    k1 += Wide{r} * table(r, 1);
  }
  auto big = [](Wide w) {
    const bool negative = w < 0;
    unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(w) : static_cast<unsigned __int128>(w);
    cpp_int value = static_cast<std::uint64_t>(magnitude >> 64);
    value <<= 64;
    value += static_cast<std::uint64_t>(magnitude);
    return negative ? cpp_int(-value) : value;
  };
  const cpp_int x = rowCount < 0 ? 0 : rowCount;
  const cpp_int A0 = big(a[0]), A1 = big(a[1]), A2 = big(a[2]), A3 = big(a[3]);
  const cpp_int I3 = big(i3), J2 = big(j2), K1 = big(k1);
  const cpp_int s1 = x * (x - 1) / 2;  // sum of the indices 0..X-1
  const cpp_int x2 = x * x, x3 = x2 * x;

  WorkloadValues v;
  v.dalga = A2 * A3;
  v.parca = x * (A0 + A1) * A2;
  v.mekan = x2 * A3 * A2 - x3 * A1 + x2 * A1 * A0;
  v.zamanProduct = x2 * A1 * A0;
  // Sum over i, j, k of (X^3 - i*X^2 - j*X - k) * (v[i][3]*v[j][2] - v[k][1]), term by term.
  const cpp_int weighted = x3 * (x * A3 * A2 - x2 * A1)        // X^3 * t
                           - x2 * (x * I3 * A2 - x * s1 * A1)  // i * X^2 * t
                           - x * (x * A3 * J2 - x * s1 * A1)   // j * X * t
                           - (s1 * A3 * A2 - x2 * K1);         // k * t
  v.zamanRunning = x * weighted;
  return v;
}

// The same values by the workloads' loops as written, for tiny tables.
template <class Table>
WorkloadValues byLoops(const Table& table, int rowCount) {
  WorkloadValues v;
  cpp_int e = 0;
  for (int i = 0; i < rowCount; ++i) {
    for (int j = 0; j < rowCount; ++j) {
      v.dalga += cpp_int(table(i, 2)) * table(j, 3);
      for (int k = 0; k < rowCount; ++k) {
        v.parca += (cpp_int(table(i, 0)) + table(j, 1)) * table(k, 2);
        e += cpp_int(table(i, 3)) * table(j, 2) - table(k, 1);
        for (int l = 0; l < rowCount; ++l) {
          v.mekan += cpp_int(table(i, 3)) * table(j, 2) - table(k, 1) + cpp_int(table(k, 1)) * table(l, 0);
          v.zamanProduct += cpp_int(table(l, 0)) * table(k, 1);
          v.zamanRunning += e;
        }
      }
    }
  }
  return v;
}

// value mod m in 0..m-1.
inline std::int32_t residue(const cpp_int& value, std::int32_t m) {
  return static_cast<std::int32_t>(floorMod(value, m));
}

// The 28-digit line of a value: value mod M (M plus it when negative), with leading zeros.
inline std::string digitLine(const cpp_int& value) {
  return paddedDecimal(floorMod(value, productOfModuli()), 28);
}

}  // namespace oracle

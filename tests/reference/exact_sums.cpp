#include "tests/reference/exact_sums.h"

namespace reference {

Table::Table(const Rows& rows) : rows_(&rows), rowCount_(static_cast<int>(rows.size())) {}

Table::Table(const std::int32_t (*mekan)[table::columns], int rowCount)
    : mekan_(mekan), rowCount_(rowCount > 0 ? rowCount : 0) {}

const char* name(Workload w) {
  switch (w) {
    case Workload::dalga:
      return "Dalga";
    case Workload::parca:
      return "Parça";
    case Workload::mekan:
      return "Mekan";
    case Workload::zaman:
      return "Zaman";
  }
  return "?";
}

std::string describe(Workload w, ZamanParts parts) {
  std::string text = name(w);
  if (w == Workload::zaman) {
    text += parts.runningSum ? " +e" : " -e";
    text += parts.product ? " +dh" : " -dh";
  }
  return text;
}

cpp_int ExactSums::of(Workload w, ZamanParts parts) const {
  switch (w) {
    case Workload::dalga:
      return dalga;
    case Workload::parca:
      return parca;
    case Workload::mekan:
      return mekan;
    case Workload::zaman:
      return (parts.runningSum ? zamanRunning : cpp_int(0)) + (parts.product ? zamanProduct : cpp_int(0));
  }
  return 0;
}

ExactSums exactSumsByLoops(const Table& t) {
  const int x = t.rowCount();
  ExactSums v;
  cpp_int e = 0;
  for (int i = 0; i < x; ++i) {
    for (int j = 0; j < x; ++j) {
      v.dalga += cpp_int(t(i, 2)) * t(j, 3);
      for (int k = 0; k < x; ++k) {
        v.parca += (cpp_int(t(i, 0)) + t(j, 1)) * t(k, 2);
        const cpp_int term = cpp_int(t(i, 3)) * t(j, 2) - t(k, 1);
        e += term;
        for (int l = 0; l < x; ++l) {
          const cpp_int dh = cpp_int(t(k, 1)) * t(l, 0);
          v.mekan += term + dh;
          v.zamanProduct += dh;
          v.zamanRunning += e;
        }
      }
    }
  }
  return v;
}

// With A_c the sum of column c, the running-sum part is X * the sum over i, j, k of (X^3 - pos) * t(i,j,k),
// pos = i*X^2 + j*X + k and t = v[i][3]*v[j][2] - v[k][1]: the term of step pos is counted in every running
// total from its own step on, X^3 - pos of them, each summed over the X values of l.
ExactSums exactSumsByClosedForms(const Table& t) {
  // The sums fit 128 bits for every table the window holds: 2^21 rows of values below 2^31, indices below
  // 2^21. Added up in __int128, they cost no more than the table's reading.
  using Wide = __int128;
  Wide sums[table::columns] = {};
  Wide i3 = 0, j2 = 0, k1 = 0;  // sums of index * value
  for (int r = 0; r < t.rowCount(); ++r) {
    for (int c = 0; c < table::columns; ++c) sums[c] += t(r, c);
    i3 += Wide{r} * t(r, 3);
    j2 += Wide{r} * t(r, 2);
    k1 += Wide{r} * t(r, 1);
  }
  const auto big = [](Wide w) {
    const bool negative = w < 0;
    const auto magnitude = negative ? -static_cast<unsigned __int128>(w) : static_cast<unsigned __int128>(w);
    cpp_int value = static_cast<std::uint64_t>(magnitude >> 64);
    value <<= 64;
    value += static_cast<std::uint64_t>(magnitude);
    return negative ? cpp_int(-value) : value;
  };
  const cpp_int a[table::columns] = {big(sums[0]), big(sums[1]), big(sums[2]), big(sums[3])};
  const cpp_int I3 = big(i3), J2 = big(j2), K1 = big(k1);
  const cpp_int x = t.rowCount();
  const cpp_int s1 = x * (x - 1) / 2;  // sum of the indices 0..X-1
  const cpp_int x2 = x * x, x3 = x2 * x;

  ExactSums v;
  v.dalga = a[2] * a[3];
  v.parca = x * (a[0] + a[1]) * a[2];
  v.mekan = x2 * a[3] * a[2] - x3 * a[1] + x2 * a[1] * a[0];
  v.zamanProduct = x2 * a[1] * a[0];
  const cpp_int weighted = x3 * (x * a[3] * a[2] - x2 * a[1])      // X^3 * t
                           - x2 * (x * I3 * a[2] - x * s1 * a[1])  // i * X^2 * t
                           - x * (x * a[3] * J2 - x * s1 * a[1])   // j * X * t
                           - (s1 * a[3] * a[2] - x2 * K1);         // k * t
  v.zamanRunning = x * weighted;
  return v;
}

}  // namespace reference

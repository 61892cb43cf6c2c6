// The workloads in floating point, written straight from their definitions with the evaluation format and
// the storage type as parameters: <long double, double> is the window's arithmetic (every assignment
// evaluated in the 80-bit extended format, its result rounded to double when stored), <double, double> plain
// double arithmetic, <long double, long double> everything kept in 80 bits. Above 2^53 the three differ in
// their last bits.
#pragma once

#include "tests/reference/exact_sums.h"

namespace reference {

// The direct loops of "Bilgiyi say".
template <class Eval, class Stored>
Stored directLoops(Workload w, const Table& t, ZamanParts parts = {}) {
  const int x = t.rowCount();
  Stored n = 0, e = 0, d = 0;
  for (int i = 0; i < x; ++i) {
    if (w == Workload::dalga) {
      const Stored a = t(i, 2);
      for (int j = 0; j < x; ++j) {
        const Stored b = t(j, 3);
        const Stored c = static_cast<Stored>(Eval(a) * b);
        d = static_cast<Stored>(Eval(d) + c);
      }
      n = d;
    }
    if (w == Workload::parca) {
      const Stored a = t(i, 0);
      for (int j = 0; j < x; ++j) {
        const Stored b = t(j, 1);
        const Stored s = static_cast<Stored>(Eval(a) + b);
        for (int k = 0; k < x; ++k) {
          const Stored c = t(k, 2);
          e = static_cast<Stored>(Eval(s) * c + e);
        }
      }
      n = e;
    }
    if (w == Workload::mekan || w == Workload::zaman) {
      const Stored a = t(i, 3);
      for (int j = 0; j < x; ++j) {
        const Stored b = t(j, 2);
        const Stored c = static_cast<Stored>(Eval(a) * b);
        for (int k = 0; k < x; ++k) {
          const Stored dk = t(k, 1);
          e = w == Workload::mekan ? static_cast<Stored>(Eval(c) - dk)
                                   : static_cast<Stored>((Eval(e) + c) - dk);
          for (int l = 0; l < x; ++l) {
            const Stored h = t(l, 0);
            if (w == Workload::mekan || (parts.runningSum && parts.product)) {
              n = static_cast<Stored>((Eval(n) + e) + Eval(dk) * h);
            } else if (parts.runningSum) {
              n = static_cast<Stored>(Eval(n) + e);
            } else if (parts.product) {
              n = static_cast<Stored>(Eval(dk) * h + n);
            }
          }
        }
      }
    }
  }
  return n;
}

// The regrouped sums of "Bilgiyi topla", each pass as its loops are listed, in the same arithmetic as
// directLoops(). Dalga has no regrouping: its direct loops.
template <class Eval, class Stored>
Stored regroupedSums(Workload w, const Table& t, ZamanParts parts = {}) {
  const int rows = t.rowCount();
  const Stored x = rows;
  const Stored xSquared = static_cast<Stored>(Eval(x) * x);
  // Σ over i, k of ((factor·t[i][outer])·t[k][inner]).
  const auto pass = [&](Stored factor, int outer, int inner) {
    Stored sum = 0;
    for (int i = 0; i < rows; ++i) {
      const Stored a = t(i, outer);
      for (int k = 0; k < rows; ++k) {
        const Stored c = t(k, inner);
        sum = static_cast<Stored>((Eval(factor) * a) * c + sum);
      }
    }
    return sum;
  };
  switch (w) {
    case Workload::dalga:
      return directLoops<Eval, Stored>(w, t);
    case Workload::parca: {
      const Stored s1 = pass(x, 0, 2);
      const Stored s2 = pass(x, 1, 2);
      return static_cast<Stored>(Eval(s1) + s2);
    }
    case Workload::mekan: {
      const Stored t1 = pass(xSquared, 1, 0);
      Stored t2 = 0;
      for (int i = 0; i < rows; ++i) {
        const Stored a = t(i, 3);
        for (int j = 0; j < rows; ++j) {
          const Stored b = t(j, 2);
          const Stored c = static_cast<Stored>(Eval(a) * b);
          const Stored d = t(j, 1);
          t2 = static_cast<Stored>(Eval(x) * (Eval(c) - d) + t2);
        }
      }
      return static_cast<Stored>(Eval(x) * t2 + t1);
    }
    case Workload::zaman: {
      const Stored w1 = parts.product ? pass(xSquared, 1, 0) : Stored(0);
      Stored e2 = 0, e = 0;
      for (int i = 0; i < rows && parts.runningSum; ++i) {
        const Stored a = t(i, 3);
        for (int j = 0; j < rows; ++j) {
          const Stored b = t(j, 2);
          const Stored c = static_cast<Stored>(Eval(a) * b);
          for (int k = 0; k < rows; ++k) {
            const Stored d = t(k, 1);
            e = static_cast<Stored>((Eval(e) + c) - d);
            e2 = static_cast<Stored>(Eval(x) * e + e2);
          }
        }
      }
      if (parts.runningSum && parts.product) return static_cast<Stored>(Eval(e2) + w1);
      return parts.runningSum ? e2 : w1;
    }
  }
  return 0;
}

// The window's arithmetic.
inline double windowDirect(Workload w, const Table& t, ZamanParts parts = {}) {
  return directLoops<long double, double>(w, t, parts);
}
inline double windowRegrouped(Workload w, const Table& t, ZamanParts parts = {}) {
  return regroupedSums<long double, double>(w, t, parts);
}

}  // namespace reference

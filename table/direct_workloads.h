// The workloads run directly in doubles, loop by loop as written: their cost is what the window shows.
//
// Arithmetic: every variable is an 8-byte double; within one assignment the operations run left to right in
// the 80-bit extended format (long double) and the result is rounded to double when it is stored. A product
// kept in a variable (c in Dalga and Mekan) is therefore rounded before it is used, while a product inside
// an assignment (d·h in Mekan) is not. Once the sums pass 2^53 this gives other last bits than plain double
// arithmetic, and other ones again than keeping every value in 80 bits across assignments.
//
// Every loop runs as listed, X^2, X^3 or X^4 innermost steps: each step reads its table value and converts
// it; nothing is hoisted, regrouped or run in parallel. progress(i) is called after all inner steps of each
// outer step i. A rowCount of 0 or less runs no loop and gives 0. rowCount must not exceed rowCap.
#pragma once

#include "table/extended.h"
#include "table/value_table.h"

namespace table {

// The two parts of Zaman's sum, as their check boxes show them. The workloads read each state where they
// test it (the direct loops on every innermost step), so the states are read through volatile references
// that no loop may hoist.
struct ZamanParts {
  const volatile bool& runningSum;  // "n=n+e+c-d": the part n + e
  const volatile bool& product;     // "n=n+h*d": the part d·h
};

// Dalga: the sum over i, j < rowCount of mekan[i][2] * mekan[j][3], X^2 innermost steps.
template <class Progress>
double dalgaDirect(const ValueTable& mekan, int rowCount, Progress&& progress) {
  double d = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][2];
    for (int j = 0; j < rowCount; ++j) {
      const double b = mekan[j][3];
      const double c = static_cast<double>(Extended{a} * b);
      d = static_cast<double>(Extended{d} + c);
    }
    progress(i);
  }
  return d;
}

// Parça: the sum over i, j, k < rowCount of (mekan[i][0] + mekan[j][1]) * mekan[k][2], X^3 innermost steps.
template <class Progress>
double parcaDirect(const ValueTable& mekan, int rowCount, Progress&& progress) {
  double e = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][0];
    for (int j = 0; j < rowCount; ++j) {
      const double b = mekan[j][1];
      const double d = static_cast<double>(Extended{a} + b);
      for (int k = 0; k < rowCount; ++k) {
        const double c = mekan[k][2];
        e = static_cast<double>(Extended{d} * c + e);
      }
    }
    progress(i);
  }
  return e;
}

// Mekan: the sum over i, j, k, l < rowCount of (mekan[i][3] * mekan[j][2] - mekan[k][1])
// + mekan[k][1] * mekan[l][0], X^4 innermost steps.
template <class Progress>
double mekanDirect(const ValueTable& mekan, int rowCount, Progress&& progress) {
  double n = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][3];
    for (int j = 0; j < rowCount; ++j) {
      const double b = mekan[j][2];
      const double c = static_cast<double>(Extended{a} * b);
      for (int k = 0; k < rowCount; ++k) {
        const double d = mekan[k][1];
        const double e = static_cast<double>(Extended{c} - d);
        for (int l = 0; l < rowCount; ++l) {
          const double h = mekan[l][0];
          n = static_cast<double>((Extended{n} + e) + Extended{d} * h);
        }
      }
    }
    progress(i);
  }
  return n;
}

// Zaman: Mekan's loops with e a running sum of a·b - d over the whole run, and per innermost step the parts
// that `parts` selects: with both, n = (n + e) + d·h; with only runningSum, n = n + e; with only product,
// n = d·h + n; with neither, n stays 0. The three tests read both states afresh on every innermost step.
template <class Progress>
double zamanDirect(const ValueTable& mekan, int rowCount, ZamanParts parts, Progress&& progress) {
  double n = 0;
  double e = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][3];
    for (int j = 0; j < rowCount; ++j) {
      const double b = mekan[j][2];
      const double c = static_cast<double>(Extended{a} * b);
      for (int k = 0; k < rowCount; ++k) {
        const double d = mekan[k][1];
        e = static_cast<double>((Extended{e} + c) - d);
        for (int l = 0; l < rowCount; ++l) {
          const double h = mekan[l][0];
          if (!parts.runningSum && parts.product) n = static_cast<double>(Extended{d} * h + n);
          if (parts.runningSum && !parts.product) n = static_cast<double>(Extended{n} + e);
          if (parts.runningSum && parts.product) n = static_cast<double>((Extended{n} + e) + Extended{d} * h);
        }
      }
    }
    progress(i);
  }
  return n;
}

}  // namespace table

// The workloads computed by regrouped sums: one loop level less than the direct loops, the same number up
// to the rounding of the other order of summation. Dalga has only two loops and runs as dalgaDirect.
//
// Arithmetic as in the direct workloads: doubles stored, each assignment evaluated left to right in the
// extended format. X is the row count as a double and X² its exact square (at most 4·10^12). The loops run
// as listed and are not reduced further (no Σa·Σc), and progress is called exactly where stated: its calls
// are part of the cost shown. A rowCount of 0 or less runs no loop and gives 0; it must not exceed rowCap.
#pragma once

#include "table/direct_workloads.h"
#include "table/value_table.h"

namespace table {

// No progress to report.
inline constexpr auto noProgress = [](int) {};
// Nothing to do after an outer row.
inline constexpr auto noRowDone = [] {};
using NoRowDone = decltype(noRowDone);

// One pass of X^2 steps: for each row i, for each row k, sum = ((factor·mekan[i][outer])·mekan[k][inner])
// + sum, starting from 0. afterStep(i) follows every inner step, afterRow(i) every outer step.
template <class StepProgress, class RowProgress>
double scaledProductPass(const ValueTable& mekan, int rowCount, double factor, int outer, int inner,
                         StepProgress&& afterStep, RowProgress&& afterRow) {
  double sum = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][outer];
    for (int k = 0; k < rowCount; ++k) {
      const double c = mekan[k][inner];
      sum = static_cast<double>((Extended{factor} * a) * c + sum);
      afterStep(i);
    }
    afterRow(i);
  }
  return sum;
}

// In the summations below, rowDone() follows every outer step of every pass, after its progress report.

// Parça as X·Σ a·c + X·Σ b·c over i, k and j, k: two passes of X^2 steps. The first pass reports no
// progress; the second sets it after each outer step to the index at which the first stopped (X), so the
// bar stands full.
template <class Progress, class RowDone = NoRowDone>
double parcaSummed(const ValueTable& mekan, int rowCount, Progress&& progress, RowDone&& rowDone = {}) {
  const double x = rowCount;
  const double s1 = scaledProductPass(mekan, rowCount, x, 0, 2, noProgress, [&](int) { rowDone(); });
  const double s2 = scaledProductPass(mekan, rowCount, x, 1, 2, noProgress, [&](int) {
    progress(rowCount);
    rowDone();
  });
  return static_cast<double>(Extended{s1} + s2);
}

// Mekan's second pass: T2 = Σ over i, j of X·(a·b - d), with a from row i, b and d from row j and the
// product a·b stored before it is used; progress(X / 2 + i / 2) after each outer step.
template <class Progress>
double mekanDifferencePass(const ValueTable& mekan, int rowCount, Progress&& progress) {
  const double x = rowCount;
  double t2 = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][3];
    for (int j = 0; j < rowCount; ++j) {
      const double b = mekan[j][2];
      const double c = static_cast<double>(Extended{a} * b);
      const double d = mekan[j][1];
      t2 = static_cast<double>(Extended{x} * (Extended{c} - d) + t2);
    }
    progress(rowCount / 2 + i / 2);
  }
  return t2;
}

// Mekan as X²·Σ d·h over k, l plus X·T2: two passes of X^2 steps. The first sets the position to k / 2 on
// every step, the second as mekanDifferencePass, so the bar fills its halves in turn.
template <class Progress, class RowDone = NoRowDone>
double mekanSummed(const ValueTable& mekan, int rowCount, Progress&& progress, RowDone&& rowDone = {}) {
  const double x = rowCount;
  const double xSquared = static_cast<double>(Extended{x} * x);
  const double t1 = scaledProductPass(
      mekan, rowCount, xSquared, 1, 0, [&](int k) { progress(k / 2); }, [&](int) { rowDone(); });
  const double t2 = mekanDifferencePass(mekan, rowCount, [&](int position) {
    progress(position);
    rowDone();
  });
  return static_cast<double>(Extended{x} * t2 + t1);
}

// Zaman's running-sum loops, with report(context, i) after each outer step. Compiled once, out of line, and
// called back through a plain function, so that the code of its loops does not depend on the caller:
// inlined into the window's handler, e was kept in memory in the extended format and every step waited for
// that store (6.8 ns a step instead of 3.7).
[[gnu::noinline]] inline double zamanRunningLoops(const ValueTable& mekan, int rowCount,
                                                  void (*report)(void* context, int i), void* context) {
  const double x = rowCount;
  double e2 = 0;
  double e = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][3];
    for (int j = 0; j < rowCount; ++j) {
      const double b = mekan[j][2];
      const double c = static_cast<double>(Extended{a} * b);
      for (int k = 0; k < rowCount; ++k) {
        const double d = mekan[k][1];
        e = static_cast<double>((Extended{e} + c) - d);
        e2 = static_cast<double>(Extended{x} * e + e2);
      }
    }
    report(context, i);
  }
  return e2;
}

// Zaman's running-sum part: e = (e + a·b) - d over i, j, k as in the direct loops, each e counted X times
// as E2 = X·e + E2: X^3 steps, progress(i) after each outer step.
template <class Progress>
double zamanRunningPass(const ValueTable& mekan, int rowCount, Progress&& progress) {
  auto report = [&progress](int i) { progress(i); };
  using Report = decltype(report);
  return zamanRunningLoops(
      mekan, rowCount, [](void* context, int i) { (*static_cast<Report*>(context))(i); }, &report);
}

// Zaman by its two parts, each summed only if its state is set when its step tests it:
//  1. product: W = X²·Σ d·h over k, l (X^2 steps, no progress);
//  2. runningSum: E2 as zamanRunningPass;
//  3. both: E2 + W.
// With neither the result is 0.
template <class Progress, class RowDone = NoRowDone>
double zamanSummed(const ValueTable& mekan, int rowCount, ZamanParts parts, Progress&& progress,
                   RowDone&& rowDone = {}) {
  const double x = rowCount;
  double r = 0;
  double w = 0;
  double e2 = 0;
  if (parts.product) {
    const double xSquared = static_cast<double>(Extended{x} * x);
    w = scaledProductPass(mekan, rowCount, xSquared, 1, 0, noProgress, [&](int) { rowDone(); });
    r = w;
  }
  if (parts.runningSum) {
    e2 = zamanRunningPass(mekan, rowCount, [&](int position) {
      progress(position);
      rowDone();
    });
    r = e2;
  }
  if (parts.runningSum && parts.product) r = static_cast<double>(Extended{e2} + w);
  return r;
}

}  // namespace table

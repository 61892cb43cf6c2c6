// The workloads run directly in doubles, loop by loop as written: their cost is what the window shows.
//
// Arithmetic: every variable is an 8-byte double; within one assignment the operations run left to right in
// the 80-bit extended format (long double) and the result is rounded to double when it is stored.
#pragma once

#include "window/engine/window_arrays.h"

namespace engine {

// Dalga: the sum over i, j < rowCount of mekan[i][2] * mekan[j][3], X^2 innermost steps. progress(i) is
// called after all inner steps of each outer step i. A rowCount of 0 or less runs no loop and gives 0.
template <class Progress>
double dalgaDirect(const ValueTable& mekan, int rowCount, Progress&& progress) {
  double d = 0;
  for (int i = 0; i < rowCount; ++i) {
    const double a = mekan[i][2];
    for (int j = 0; j < rowCount; ++j) {
      const double b = mekan[j][3];
      const double c = static_cast<double>(static_cast<long double>(a) * b);
      d = static_cast<double>(static_cast<long double>(d) + c);
    }
    progress(i);
  }
  return d;
}

}  // namespace engine

// Exact values of the four workloads over the first X rows of a table, in big integers: by the loops as
// they are written (every index combination, for tiny tables), and by closed forms in the column sums (O(X),
// for tables of any size). Both give the number the direct loops and the regrouped sums aim at.
#pragma once

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "table/workload.h"
#include "window/engine_arrays.h"

namespace reference {

using boost::multiprecision::cpp_int;
using table::Workload;
using Row = std::array<std::int32_t, table::columns>;
using Rows = std::vector<Row>;

// The first rows of a table, read only: rows of a test's own, or the window's `mekan`.
class Table {
 public:
  Table(const Rows& rows);  // NOLINT: every row
  // Rows 0..rowCount-1; none for a count of 0 or less.
  Table(const std::int32_t (*mekan)[table::columns], int rowCount);

  int rowCount() const { return rowCount_; }
  std::int32_t operator()(int row, int column) const {
    return rows_ != nullptr ? (*rows_)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]
                            : mekan_[row][column];
  }

 private:
  const Rows* rows_ = nullptr;
  const std::int32_t (*mekan_)[table::columns] = nullptr;
  int rowCount_ = 0;
};

// The states of Zaman's check boxes.
struct ZamanParts {
  bool runningSum = true;  // "n=n+e+c-d"
  bool product = true;     // "n=n+h*d"
};

inline constexpr Workload everyWorkload[] = {Workload::dalga, Workload::parca, Workload::mekan,
                                             Workload::zaman};
inline constexpr ZamanParts everyZamanParts[] = {{true, true}, {true, false}, {false, true}, {false, false}};

// "Dalga", "Parça", "Mekan", "Zaman".
const char* name(Workload w);
// The name, and for Zaman its parts ("Zaman +e -dh"), for failure messages.
std::string describe(Workload w, ZamanParts parts);

// The workloads' exact values. Zaman is the sum of two parts, each counted when its check box is checked.
struct ExactSums {
  cpp_int dalga;         // sum over i, j of v[i][2]*v[j][3]
  cpp_int parca;         // sum over i, j, k of (v[i][0] + v[j][1])*v[k][2]
  cpp_int mekan;         // sum over i, j, k, l of v[i][3]*v[j][2] - v[k][1] + v[k][1]*v[l][0]
  cpp_int zamanProduct;  // sum over i, j, k, l of v[l][0]*v[k][1]
  cpp_int zamanRunning;  // sum over i, j, k, l of e(i,j,k), e the running total of v[i][3]*v[j][2] - v[k][1]

  cpp_int of(Workload w, ZamanParts parts = {}) const;
};

// Every index combination in loop order, e in Zaman running over (i, j, k): X^4 steps, for tiny tables.
ExactSums exactSumsByLoops(const Table& table);

// The same values from column sums and index-weighted column sums, O(X).
ExactSums exactSumsByClosedForms(const Table& table);

}  // namespace reference

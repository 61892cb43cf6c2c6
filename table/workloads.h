// The one entry to the loops in doubles: a workload run directly ("Bilgiyi say") or by regrouped sums
// ("Bilgiyi topla").
#pragma once

#include <algorithm>

#include "table/direct_workloads.h"
#include "table/summation.h"
#include "table/value_table.h"
#include "table/workload.h"

namespace table {

enum class Method {
  direct,  // the loops as written, X^2 to X^4 innermost steps
  summed,  // one loop level less; Dalga has only its two loops and runs directly
};

// The workload over rows 0..rowCount-1 (0 or less runs no loop and gives 0; above rowCap it is taken as
// rowCap). Zaman reads `parts` where its loops test them; progress as the workload's own function states;
// rowDone() after every outer step of every pass, after its progress report.
template <class Progress, class RowDone = NoRowDone>
double runWorkload(Method method, Workload workload, const ValueTable& mekan, int rowCount, ZamanParts parts,
                   Progress&& progress, RowDone&& rowDone = {}) {
  const int rows = std::min(rowCount, rowCap);
  const bool direct = method == Method::direct;
  // The direct loops report after every outer step only.
  const auto reportRow = [&](int position) {
    progress(position);
    rowDone();
  };
  switch (workload) {
    case Workload::dalga:
      return dalgaDirect(mekan, rows, reportRow);
    case Workload::parca:
      return direct ? parcaDirect(mekan, rows, reportRow) : parcaSummed(mekan, rows, progress, rowDone);
    case Workload::mekan:
      return direct ? mekanDirect(mekan, rows, reportRow) : mekanSummed(mekan, rows, progress, rowDone);
    case Workload::zaman:
      break;
  }
  return direct ? zamanDirect(mekan, rows, parts, reportRow)
                : zamanSummed(mekan, rows, parts, progress, rowDone);
}

}  // namespace table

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
// rowCap). Zaman reads `parts` where its loops test them; progress as the workload's own function states.
template <class Progress>
double runWorkload(Method method, Workload workload, const ValueTable& mekan, int rowCount, ZamanParts parts,
                   Progress&& progress) {
  const int rows = std::min(rowCount, rowCap);
  const bool direct = method == Method::direct;
  switch (workload) {
    case Workload::dalga:
      return dalgaDirect(mekan, rows, progress);
    case Workload::parca:
      return direct ? parcaDirect(mekan, rows, progress) : parcaSummed(mekan, rows, progress);
    case Workload::mekan:
      return direct ? mekanDirect(mekan, rows, progress) : mekanSummed(mekan, rows, progress);
    case Workload::zaman:
      break;
  }
  return direct ? zamanDirect(mekan, rows, parts, progress) : zamanSummed(mekan, rows, parts, progress);
}

}  // namespace table

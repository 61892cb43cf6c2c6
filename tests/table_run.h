// One run of the table engine's loops over the first rowCount rows, as "Bilgiyi say" (direct) or "Bilgiyi
// topla" (summed) runs them; the progress positions go to `positions`.
#pragma once

#include <vector>

#include "table/workloads.h"
#include "tests/reference/exact_sums.h"

inline double runTable(table::Method method, const table::ValueTable& mekan, int rowCount, table::Workload w,
                       reference::ZamanParts parts, std::vector<int>* positions = nullptr) {
  const volatile bool runningSum = parts.runningSum;
  const volatile bool product = parts.product;
  return table::runWorkload(method, w, mekan, rowCount, {runningSum, product}, [positions](int i) {
    if (positions != nullptr) positions->push_back(i);
  });
}

// The four console workloads, run directly as nested loops over the console table.
#pragma once

#include <cstdint>

#include "console/table.h"

namespace console {

// Each workload runs over rows 0 to N-1, N = cappedRowCount(rowCount); N of 0 or below gives 0.
// Every innermost step reads its table value and converts it to a signed 64-bit integer afresh; the
// loops, conversions and the order of every floating-point operation are fixed, so results are
// reproducible to the bit.

// Dalga: sum over i, j of C2[i]*C3[j]; each row sum in a 64-bit integer, the row sums added in double.
double dalga(const Table& table, std::int32_t rowCount);

// Parca: sum over i, j, k of (C0[i] + C1[j])*C2[k] in one 64-bit integer sum.
double parca(const Table& table, std::int32_t rowCount);

// Mekan: sum over i, j, k, l of (C3[i]*C2[j] - C1[k]) + C0[l]*C1[k], added in double.
double mekan(const Table& table, std::int32_t rowCount);

// Zaman: as Mekan, but e accumulates the differences C3[i]*C2[j] - C1[k] over the whole run.
double zaman(const Table& table, std::int32_t rowCount);

// Workload 1 Dalga, 2 Parca, 3 Mekan, 4 Zaman; any other number runs nothing and gives 0.
double runWorkload(std::int32_t workloadChoice, const Table& table, std::int32_t rowCount);

}  // namespace console

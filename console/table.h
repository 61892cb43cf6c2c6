// The console table: four columns of whole numbers held as doubles, with room for a fixed number of rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace console {

inline constexpr std::int32_t tableRows = 60000;  // room of each column
inline constexpr int tableColumns = 4;

// columns[c][r] is column c of row r. Every value held is a whole number within the signed 32-bit range:
// it comes from the list file or from the generator. Rows beyond the row count in use are not read.
struct Table {
  std::array<std::array<double, tableRows>, tableColumns> columns{};
};

// A row count as far as the table can hold it: above tableRows it is tableRows; zero or below stays as it is
// and makes every loop over the rows empty.
inline std::int32_t cappedRowCount(std::int32_t rowCount) {
  return std::min(rowCount, tableRows);
}

}  // namespace console

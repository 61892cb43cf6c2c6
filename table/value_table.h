// The value table `mekan` and its shape: what the loops in doubles, the random fill and the list file work
// on, and what the residue engine reduces.
#pragma once

#include <cstdint>

namespace table {

inline constexpr int rowCap = 2'000'000;     // every handler caps the row count X here
inline constexpr int tableRows = 2'000'010;  // rows of `mekan`; rows at and above rowCap are spare
inline constexpr int columns = 4;            // values per row

// The value table: mekan[r][c] is column c of row r.
using ValueTable = std::int32_t[tableRows][columns];

}  // namespace table

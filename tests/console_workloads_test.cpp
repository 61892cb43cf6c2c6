// The four console workloads: the known values, extreme tables where the 64-bit sums leave their range,
// and seeded random tables against exact big-integer sums.
#include <gtest/gtest.h>

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/table.h"
#include "console/workloads.h"

namespace {

using boost::multiprecision::cpp_int;
using console::Table;
using Row = std::array<double, 4>;

constexpr double int32Min = std::numeric_limits<std::int32_t>::min();

std::unique_ptr<Table> makeTable(const std::vector<Row>& rows) {
  auto table = std::make_unique<Table>();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < 4; ++c) table->columns[c][r] = rows[r][c];
  }
  return table;
}

struct WorkloadCase {
  const char* name;
  std::vector<Row> rows;
  std::array<double, 4> expected;  // Dalga, Parca, Mekan, Zaman
};
void PrintTo(const WorkloadCase& param, std::ostream* os) {
  *os << param.name;
}

class WorkloadValues : public testing::TestWithParam<WorkloadCase> {};

TEST_P(WorkloadValues, EachWorkloadGivesItsValue) {
  const WorkloadCase& param = GetParam();
  const auto table = makeTable(param.rows);
  const auto n = static_cast<std::int32_t>(param.rows.size());
  EXPECT_EQ(console::dalga(*table, n), param.expected[0]);
  EXPECT_EQ(console::parca(*table, n), param.expected[1]);
  EXPECT_EQ(console::mekan(*table, n), param.expected[2]);
  EXPECT_EQ(console::zaman(*table, n), param.expected[3]);
  for (std::int32_t w = 1; w <= 4; ++w) {
    EXPECT_EQ(console::runWorkload(w, *table, n), param.expected[static_cast<std::size_t>(w - 1)]) << w;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Console, WorkloadValues,
    testing::Values(WorkloadCase{"NoRows", {}, {0, 0, 0, 0}},
                    WorkloadCase{"OneRow", {{1, 2, 3, 4}}, {12, 9, 12, 12}},
                    WorkloadCase{"TwoRows", {{1, 2, 3, 4}, {5, 6, 7, 8}}, {120, 280, 608, 1568}},
                    WorkloadCase{
                        "ThreeRows", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, {504, 2079, 6480, 40554}},
                    WorkloadCase{"NegativeValues", {{-3, 2, 5, -7}, {4, -1, 0, 6}}, {-5, 20, -24, -674}},
                    // Parca's one product (-2^32)*(-2^31) = 2^63 wraps to -2^63. Mekan and Zaman: e = 2^62 +
                    // 2^31, h*d = 2^62, and 2^63 + 2^31 is a double.
                    WorkloadCase{"OneRowOfInt32Min",
                                 {{int32Min, int32Min, int32Min, int32Min}},
                                 {0x1p62, -0x1p63, 0x1p63 + 0x1p31, 0x1p63 + 0x1p31}},
                    // Dalga: each row sum reaches 2^62 + 2^62 = 2^63 and saturates at 2^63 - 1, which is 2^63
                    // as a double; two rows give 2^64. Zaman: e steps by 2^62 and wraps, 2^62, -2^63, -2^62,
                    // 0 twice, each added twice: -2^65 (without the wrap it would be 72 * 2^62).
                    WorkloadCase{"TwoRowsOfInt32MinProducts",
                                 {{0, 0, int32Min, int32Min}, {0, 0, int32Min, int32Min}},
                                 {0x1p64, 0, 0x1p66, -0x1p65}}),
    [](const testing::TestParamInfo<WorkloadCase>& info) { return std::string(info.param.name); });

TEST(ConsoleWorkloads, OtherWorkloadNumbersRunNothing) {
  const auto table = makeTable({{1, 2, 3, 4}});
  for (std::int32_t w : {0, 5, -1}) EXPECT_EQ(console::runWorkload(w, *table, 1), 0) << w;
}

TEST(ConsoleWorkloads, NegativeRowCountGivesZero) {
  const auto table = makeTable({{1, 2, 3, 4}});
  for (std::int32_t w = 1; w <= 4; ++w) EXPECT_EQ(console::runWorkload(w, *table, -3), 0) << w;
}

// A signed 64-bit value reduced into range modulo 2^64, as the workloads' integer sums wrap.
cpp_int wrap64(const cpp_int& value) {
  const cpp_int modulus = cpp_int(1) << 64;
  cpp_int reduced = value % modulus;
  if (reduced < 0) reduced += modulus;
  if (reduced >= (cpp_int(1) << 63)) reduced -= modulus;
  return reduced;
}

// Exact sums, regrouped: with S_c the column sums,
// Dalga = S2*S3, Parca = N*(S0 + S1)*S2 (mod 2^64), Mekan = N^2*S3*S2 - N^3*S1 + N^2*S0*S1, and
// Zaman = sum over i, j, k of N*e + S0*C1[k], e the running sum of C3[i]*C2[j] - C1[k] (mod 2^64).
std::array<cpp_int, 4> exactSums(const std::vector<Row>& rows) {
  const cpp_int n = rows.size();
  std::array<cpp_int, 4> s;
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < 4; ++c) s[c] += static_cast<std::int64_t>(row[c]);
  }
  cpp_int zaman = 0;
  cpp_int e = 0;
  for (const Row& ri : rows) {
    for (const Row& rj : rows) {
      for (const Row& rk : rows) {
        e = wrap64(e + static_cast<std::int64_t>(ri[3]) * static_cast<std::int64_t>(rj[2]) -
                   static_cast<std::int64_t>(rk[1]));
        zaman += n * e + s[0] * static_cast<std::int64_t>(rk[1]);
      }
    }
  }
  return {s[2] * s[3], wrap64(n * (s[0] + s[1]) * s[2]),
          n * n * s[3] * s[2] - n * n * n * s[1] + n * n * s[0] * s[1], zaman};
}

// Values within the generator's ranges, with either sign, and at most 10 rows: every partial sum stays
// below 2^53, so the double results are exact.
TEST(ConsoleWorkloads, RandomTablesMatchExactSums) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::array<int, 4> bounds = {99999, 9999, 999, 99};
    std::vector<Row> rows(std::uniform_int_distribution<std::size_t>(1, 10)(random));
    for (Row& row : rows) {
      for (std::size_t c = 0; c < 4; ++c)
        row[c] = std::uniform_int_distribution<int>(-bounds[c], bounds[c])(random);
    }
    const auto table = makeTable(rows);
    const auto n = static_cast<std::int32_t>(rows.size());
    const std::array<cpp_int, 4> expected = exactSums(rows);
    EXPECT_EQ(cpp_int(console::dalga(*table, n)), expected[0]);
    EXPECT_EQ(cpp_int(console::parca(*table, n)), expected[1]);
    EXPECT_EQ(cpp_int(console::mekan(*table, n)), expected[2]);
    EXPECT_EQ(cpp_int(console::zaman(*table, n)), expected[3]);
  }
}

}  // namespace

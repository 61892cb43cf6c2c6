#include "console/workloads.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace console {
namespace {

// int64(x) of a table value: a whole number within 32 bits, so always in range and exact.
inline std::int64_t toInt64(double x) {
  return static_cast<std::int64_t>(x);
}

// The bound of a Dalga row sum beyond the 64-bit range. Kept out of line: a call keeps the rare path from
// reshaping the hot loop.
[[gnu::noinline, gnu::cold]] std::int64_t saturatedInt64(double x) {
  return x > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// int64(x) of a Dalga row sum, truncated toward zero. Only a table of extreme negative values (column
// products near 2^62) can take it past the 64-bit range; there it saturates at the nearest bound instead of
// reaching an undefined conversion.
inline std::int64_t toInt64Saturating(double x) {
  if (!(std::fabs(x) < 0x1p63)) [[unlikely]] {
    return saturatedInt64(x);
  }
  return static_cast<std::int64_t>(x);
}

// The 64-bit integer sums that can leave their range (Parca's s, Zaman's e) wrap in two's complement,
// modulo 2^64: the operations run in unsigned arithmetic, where wrapping is defined, and the conversion
// back to signed is modular.
inline std::int64_t wrappingAdd(std::int64_t x, std::int64_t y) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) + static_cast<std::uint64_t>(y));
}
inline std::int64_t wrappingSub(std::int64_t x, std::int64_t y) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y));
}
inline std::int64_t wrappingMul(std::int64_t x, std::int64_t y) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(y));
}

}  // namespace

double dalga(const Table& table, std::int32_t rowCount) {
  const std::int32_t n = cappedRowCount(rowCount);
  const double* c2 = table.columns[2].data();
  const double* c3 = table.columns[3].data();
  double result = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int64_t a = toInt64(c2[i]);
    std::int64_t s = 0;
    for (std::int32_t j = 0; j < n; ++j) {
      s = toInt64Saturating(c3[j] * static_cast<double>(a) + static_cast<double>(s));
    }
    result = static_cast<double>(s) + result;
  }
  return result;
}

double parca(const Table& table, std::int32_t rowCount) {
  const std::int32_t n = cappedRowCount(rowCount);
  const double* c0 = table.columns[0].data();
  const double* c1 = table.columns[1].data();
  const double* c2 = table.columns[2].data();
  std::int64_t s = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int64_t a = toInt64(c0[i]);
    for (std::int32_t j = 0; j < n; ++j) {
      const std::int64_t c = toInt64(c1[j] + static_cast<double>(a));  // |c| <= 2^32
      for (std::int32_t k = 0; k < n; ++k) {
        const std::int64_t d = toInt64(c2[k]);
        s = wrappingAdd(s, wrappingMul(c, d));
      }
    }
  }
  return static_cast<double>(s);
}

double mekan(const Table& table, std::int32_t rowCount) {
  const std::int32_t n = cappedRowCount(rowCount);
  const double* c0 = table.columns[0].data();
  const double* c1 = table.columns[1].data();
  const double* c2 = table.columns[2].data();
  const double* c3 = table.columns[3].data();
  double sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int64_t a = toInt64(c3[i]);
    for (std::int32_t j = 0; j < n; ++j) {
      // A product of two 32-bit values: at most 2^62 in magnitude, so in range.
      const std::int64_t c = toInt64(c2[j] * static_cast<double>(a));
      for (std::int32_t k = 0; k < n; ++k) {
        const std::int64_t d = toInt64(c1[k]);
        const std::int64_t e = c - d;  // |c| <= 2^62, |d| <= 2^31: no overflow
        for (std::int32_t l = 0; l < n; ++l) {
          const std::int64_t h = toInt64(c0[l]);
          // h*d of two 32-bit values stays within 2^62. The two additions run in this order.
          sum = static_cast<double>(e) + (static_cast<double>(h * d) + sum);
        }
      }
    }
  }
  return sum;
}

double zaman(const Table& table, std::int32_t rowCount) {
  const std::int32_t n = cappedRowCount(rowCount);
  const double* c0 = table.columns[0].data();
  const double* c1 = table.columns[1].data();
  const double* c2 = table.columns[2].data();
  const double* c3 = table.columns[3].data();
  double sum = 0;
  std::int64_t e = 0;  // running over the whole workload, never reset; wraps modulo 2^64
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int64_t a = toInt64(c3[i]);
    for (std::int32_t j = 0; j < n; ++j) {
      const std::int64_t c = toInt64(c2[j] * static_cast<double>(a));
      for (std::int32_t k = 0; k < n; ++k) {
        const std::int64_t d = toInt64(c1[k]);
        e = wrappingSub(wrappingAdd(c, e), d);
        for (std::int32_t l = 0; l < n; ++l) {
          const std::int64_t h = toInt64(c0[l]);
          sum = static_cast<double>(e) + (static_cast<double>(h * d) + sum);
        }
      }
    }
  }
  return sum;
}

double runWorkload(std::int32_t workloadChoice, const Table& table, std::int32_t rowCount) {
  switch (workloadChoice) {
    case 1:
      return dalga(table, rowCount);
    case 2:
      return parca(table, rowCount);
    case 3:
      return mekan(table, rowCount);
    case 4:
      return zaman(table, rowCount);
    default:
      return 0;
  }
}

}  // namespace console

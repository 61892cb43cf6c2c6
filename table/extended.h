// The format in which the workloads evaluate one assignment: the 80-bit extended format (long double). Each
// assignment runs left to right in it and its result is rounded to the stored type, so the last bits of a
// result depend on it.
#pragma once

#include <limits>

namespace table {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "the workloads need the 80-bit extended format");

}  // namespace table

#include "residue/row_shares.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace residue {

int shareCount(int rows, int minRowsPerShare) {
  const int cores = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  return std::clamp(rows / minRowsPerShare, 1, cores);
}

int shareStart(int rows, int blockRows, int shares, int share) {
  const std::int64_t blocks = (std::int64_t{rows} + blockRows - 1) / blockRows;
  return static_cast<int>(std::min<std::int64_t>(rows, blocks * share / shares * blockRows));
}

void runShares(int shares, const std::function<void(int share)>& work) {
  // Every helper that started is joined on every way out, also when an exception leaves here.
  std::vector<std::jthread> helpers;
  int started = 1;  // shares 1..started-1 run on helper threads, the rest on this one
  try {
    helpers.reserve(static_cast<std::size_t>(std::max(shares - 1, 0)));
    for (; started < shares; ++started) helpers.emplace_back(std::cref(work), started);
  } catch (const std::system_error&) {
    // No more threads to be had: this thread does the remaining shares itself.
  } catch (const std::bad_alloc&) {
    // No memory for another thread: the same.
  }
  work(0);
  for (int share = started; share < shares; ++share) work(share);
  for (std::jthread& helper : helpers) helper.join();
}

}  // namespace residue

// Work over the first rows of a table, shared out among the machine's cores in runs of whole blocks.
#pragma once

#include <functional>

namespace residue {

// How many shares `rows` rows are worth: one per minRowsPerShare rows, at least one, and at most one per
// core (up to 8).
int shareCount(int rows, int minRowsPerShare);

// The first row of share `share` (0..shares) when rows 0..rows-1 are split into `shares` runs of whole
// blocks of blockRows rows; share `shares` gives `rows`. Every share's run lies inside 0..rows.
int shareStart(int rows, int blockRows, int shares, int share);

// Calls work(share) for every share 0..shares-1 and returns when all are done: share 0 on the calling
// thread, the others on helper threads. When no further thread can be started (none left, or no memory for
// one), the calling thread does the remaining shares itself, so the work is done whatever the system gives.
// `work` must not throw: whatever a share needs is made before this is called.
void runShares(int shares, const std::function<void(int share)>& work);

}  // namespace residue

// What a file keeps when a new one takes its place: its owner, mode and every extended attribute (ACLs
// and security labels among them), and whether the folder lets us put a new file in its place at all.
// POSIX (Linux); inside the file library only.
#pragma once

#include <sys/stat.h>

namespace files {

// Gives `to` the owner, extended attributes and mode of `from` (`fromStatus` its fstat); false when any of
// them cannot be had exactly.
bool carryOver(int from, const struct stat& fromStatus, int to);

// Whether the kernel lets us rename over the file `target` in `folder`: in a sticky folder only its owner,
// the folder's owner or a user with CAP_FOWNER may.
bool mayRenameOver(int folder, const struct stat& target);

}  // namespace files

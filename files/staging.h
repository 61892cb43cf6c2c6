// The hidden temporary file in which a new content is made complete before it takes the name, and the
// leftovers of saves that were killed. A save holds a lock on its temporary file for as long as it runs,
// so a temporary file that no one holds locked is a leftover, whatever process numbers say (another pid
// namespace may share the folder). POSIX (Linux); inside the file library only.
#pragma once

#include <sys/types.h>

#include <string>

#include "files/descriptor.h"

namespace files {

class Staging {
 public:
  Staging() = default;
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  // Removes the temporary file while it has not taken the name.
  ~Staging() { discard(); }

  // Creates ".NAME.PID.N.tmp" in `folder` with `mode`, locked; false with errno when the folder does not
  // let us.
  bool create(int folder, const std::string& name, mode_t mode);
  int fd() const { return file_.get(); }
  // A descriptor of the same file that stays open after closeWritten(), and holds the lock.
  int heldFd() const { return lock_.get(); }
  bool exists() const { return !temporary_.empty(); }
  const std::string& temporaryName() const { return temporary_; }
  // The temporary file took the name (or was moved on): it is no longer ours to remove.
  void release() { temporary_.clear(); }
  // Removes the temporary file and closes it.
  void discard() noexcept;
  // Closes the descriptor written through, keeping the lock; 0 or the errno of close.
  int closeWritten();

 private:
  int folder_ = -1;
  std::string temporary_;
  Descriptor file_;
  Descriptor lock_;  // a second descriptor of the same open file: the lock lasts until the save ends
};

// Removes the temporary files of `name`'s saves in `folder` that no running save holds locked. Best effort:
// a file that cannot be removed (another user's in a sticky folder) stays.
void removeLeftoverTemporaries(int folder, const std::string& name) noexcept;

// Renames `from` to `to` in `folder` unless `to` exists (also as a link to nothing); -1 with errno.
int renameNoReplace(int folder, const std::string& from, const std::string& to);

}  // namespace files

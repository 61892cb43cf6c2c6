#include "files/staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <vector>

#include "files/file_io.h"

namespace files {
namespace {

std::atomic<unsigned> temporaryCounter{0};  // tells apart the temporary files of one process

// Whether `entry` is a temporary file name of `name`'s saves: ".NAME.DIGITS.DIGITS.tmp".
bool isTemporaryOf(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) return false;
  const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
  const std::size_t dot = middle.find('.');
  const auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dot != std::string_view::npos && digits(middle.substr(0, dot)) && digits(middle.substr(dot + 1));
}

struct DirectoryCloser {
  void operator()(DIR* entries) const { ::closedir(entries); }
};

// Removes `entry` if no save holds it locked and it is still the file that was locked.
void removeIfUnheld(int folder, const char* entry) {
  const Descriptor file(::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  struct stat there {};
  if (!file.valid() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return;
  if (lockFile(file.get(), LOCK_EX | LOCK_NB) != 0) return;  // a save still runs, or the lock is refused
  if (::fstatat(folder, entry, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == opened.st_dev &&
      there.st_ino == opened.st_ino)
    (void)::unlinkat(folder, entry, 0);
}

}  // namespace

bool Staging::create(int folder, const std::string& name, mode_t mode) {
  folder_ = folder;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate =
        "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(temporaryCounter++) + ".tmp";
    file_.reset(::openat(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file_.valid()) {
      if (errno == EEXIST) continue;
      return false;
    }
    temporary_ = std::move(candidate);
    lock_.reset(::fcntl(file_.get(), F_DUPFD_CLOEXEC, 0));
    struct stat made {};
    struct stat there {};
    // Between creating and locking it, a save that took it for a leftover may have removed it.
    if (lock_.valid() && lockFile(lock_.get(), LOCK_EX) == 0 && ::fstat(file_.get(), &made) == 0 &&
        ::fstatat(folder, temporary_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        made.st_ino == there.st_ino && made.st_dev == there.st_dev)
      return true;
    const int error = errno;
    discard();
    if (!lock_.valid() || error == ENOLCK) return false;
  }
  return false;
}

void Staging::discard() noexcept {
  file_.reset();
  if (!temporary_.empty()) (void)::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  lock_.reset();
}

int Staging::closeWritten() {
  return file_.close() == 0 ? 0 : errno;
}

void removeLeftoverTemporaries(int folder, const std::string& name) noexcept {
  try {
    Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid()) return;
    const std::unique_ptr<DIR, DirectoryCloser> entries(::fdopendir(listing.get()));
    if (!entries) return;
    listing.release();  // now closed with the listing
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(entries.get())) {
      if (isTemporaryOf(entry->d_name, name)) candidates.emplace_back(entry->d_name);
    }
    for (const std::string& candidate : candidates) removeIfUnheld(folder, candidate.c_str());
  } catch (...) {
    // Short of memory: the leftovers stay for a later save.
  }
}

int renameNoReplace(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without that flag: a hard link never replaces anything either.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return -1;
  (void)::unlinkat(folder, from.c_str(), 0);
  return 0;
}

}  // namespace files

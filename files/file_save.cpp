#include "files/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/descriptor.h"
#include "files/file_errors.h"

namespace files {
namespace {

constexpr int capFowner = 3;                // CAP_FOWNER: may rename others' files in a sticky folder
constexpr std::size_t copyPiece = 1 << 20;  // bytes per read when a temporary file is copied in place
std::atomic<unsigned> temporaryCounter{0};  // tells apart the temporary files of one process

constexpr const char* specialFileText = "bu adda özel bir dosya var";
constexpr const char* readOnlyText = "dosya salt okunur";

// ---- small system helpers -----------------------------------------------------------------------------

// Writes all of `bytes` at `offset`; 0 or the errno.
int writeAllAt(int fd, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += static_cast<std::uint64_t>(count);
  }
  return 0;
}

// Reads up to `size` bytes at `offset` into `buffer`, fewer only at the end of the file; 0 or the errno.
int readAllAt(int fd, char* buffer, std::uint64_t size, std::uint64_t offset, std::uint64_t& got) {
  got = 0;
  while (got < size) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size - got, SSIZE_MAX));
    const ssize_t count = ::pread(fd, buffer + got, want, static_cast<off_t>(offset + got));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) break;
    got += static_cast<std::uint64_t>(count);
  }
  return 0;
}

// Reserves the blocks of bytes 0..size-1 with posix_fallocate (which writes zeros where the file system
// cannot reserve); 0 or the error number.
int reserve(int fd, std::uint64_t size) {
  if (size == 0) return 0;
  int error = 0;
  do error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  while (error == EINTR);
  return error;
}

// True when the effective capability set holds `capability`; without /proc, whether we are root.
bool hasEffectiveCapability(int capability) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("CapEff:")) continue;
    const std::size_t digits = line.find_first_not_of(" \t", 7);
    if (digits == std::string::npos) break;
    std::uint64_t mask = 0;
    const char* const end = line.data() + line.size();
    if (std::from_chars(line.data() + digits, end, mask, 16).ec != std::errc()) break;
    return ((mask >> capability) & 1) != 0;
  }
  return ::geteuid() == 0;
}

// The whole first line of a small file, empty when it cannot be read.
std::string firstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// When the process `pid` started, in seconds since the epoch; nullopt when /proc cannot tell.
std::optional<std::int64_t> processStartSeconds(pid_t pid) {
  // Fields of /proc/PID/stat are counted after the command name, which may hold blanks and parentheses;
  // field 22 is the start in clock ticks since boot.
  const std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::size_t at = close + 1;
  std::string_view field;
  for (int number = 2; number < 22; ++number) {
    at = stat.find_first_not_of(' ', at);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = std::min(stat.find(' ', at), stat.size());
    field = std::string_view(stat).substr(at, end - at);
    at = end;
  }
  std::uint64_t ticks = 0;
  if (std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc())
    return std::nullopt;

  std::ifstream all("/proc/stat");
  std::int64_t bootSeconds = -1;
  for (std::string line; std::getline(all, line);) {
    if (!line.starts_with("btime ")) continue;
    if (std::from_chars(line.data() + 6, line.data() + line.size(), bootSeconds).ec != std::errc()) break;
  }
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  if (bootSeconds < 0 || ticksPerSecond <= 0) return std::nullopt;
  return bootSeconds + static_cast<std::int64_t>(ticks / static_cast<std::uint64_t>(ticksPerSecond));
}

// ---- temporary files ----------------------------------------------------------------------------------

// ".NAME.PID.N.tmp": hidden, and telling which process made it.
std::string temporaryName(const std::string& name) {
  return "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(temporaryCounter++) + ".tmp";
}

// The process number of a temporary file name of `name`'s saves, or 0 for any other name.
pid_t temporaryOwner(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) return 0;
  const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == middle.size()) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(middle.data(), middle.data() + dot, pid);
  if (error != std::errc() || end != middle.data() + dot || pid <= 0) return 0;
  const std::string_view counter = middle.substr(dot + 1);
  if (!std::all_of(counter.begin(), counter.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return pid;
}

// A temporary file whose process has ended, or that was last written before its process number was
// given to the process that has it now, belongs to a save that was killed.
bool isLeftover(pid_t pid, const struct stat& file) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  const std::optional<std::int64_t> started = processStartSeconds(pid);
  // Two seconds spare: the start is known to the clock tick, the boot time only to the second.
  return started && file.st_mtim.tv_sec + 2 < *started;
}

// Removes the temporary files that killed saves of `name` left in `folder`. Best effort: a file that
// cannot be removed (another user's in a sticky folder) stays.
void removeLeftoverTemporaries(int folder, const std::string& name) noexcept {
  try {
    Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid()) return;
    DIR* const entries = ::fdopendir(listing.get());
    if (entries == nullptr) return;
    listing.release();
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(entries)) {
      const pid_t pid = temporaryOwner(entry->d_name, name);
      if (pid == 0) continue;
      struct stat file {};
      if (::fstatat(::dirfd(entries), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(file.st_mode))
        continue;
      if (isLeftover(pid, file)) leftovers.emplace_back(entry->d_name);
    }
    for (const std::string& leftover : leftovers) (void)::unlinkat(::dirfd(entries), leftover.c_str(), 0);
    ::closedir(entries);
  } catch (...) {
    // Short of memory: the leftovers stay for a later save.
  }
}

// ---- extended attributes ------------------------------------------------------------------------------

// The names of the file's extended attributes; nullopt when they cannot be listed. A file system without
// them has none.
std::optional<std::set<std::string>> attributeNames(int fd) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return std::set<std::string>{};
      return std::nullopt;
    }
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got < 0) {
      if (errno == ERANGE) continue;  // one was added meanwhile
      return std::nullopt;
    }
    std::set<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = list.find('\0', at);
      if (end == std::string::npos) break;
      if (end > at) names.insert(list.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
}

std::optional<std::string> attributeValue(int fd, const std::string& name) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0) {
      if (errno == ERANGE) continue;
      return std::nullopt;
    }
    value.resize(static_cast<std::size_t>(got));
    return value;
  }
}

// Gives `to` exactly the extended attributes of `from` (ACLs, security labels, user attributes); false when
// any of them cannot be read or set, or `to` keeps one that `from` lacks.
bool copyAttributes(int from, int to) {
  const auto names = attributeNames(from);
  const auto present = attributeNames(to);
  if (!names || !present) return false;
  for (const std::string& name : *present) {
    if (names->count(name) == 0 && ::fremovexattr(to, name.c_str()) != 0) return false;
  }
  for (const std::string& name : *names) {
    const auto value = attributeValue(from, name);
    if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
  }
  return attributeNames(to) == names;
}

// ---- writing in place ---------------------------------------------------------------------------------

// A file overwritten in place, with its old content kept in memory until the new one is complete.
class InPlaceWrite {
 public:
  explicit InPlaceWrite(int fd) : fd_(fd) {}

  // Keeps the old content and reserves room for `size` bytes; 0 or the errno, and then nothing changed.
  // Throws std::bad_alloc, with nothing changed, when the old content does not fit in memory.
  int begin(std::uint64_t size) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return errno;
    const auto oldSize = static_cast<std::uint64_t>(status.st_size);
    old_.reset(new char[std::max<std::uint64_t>(oldSize, 1)]);
    if (const int error = readAllAt(fd_, old_.get(), oldSize, 0, oldSize_)) return error;
    size_ = size;
    if (size == 0) return 0;
    // Reserve without changing the size where the file system can; elsewhere posix_fallocate writes
    // zeros past the old end, which restore() cuts off again.
    for (;;) {
      if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
      if (errno != EINTR) break;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    touched_ = true;
    if (const int error = reserve(fd_, size)) {
      (void)restore();
      return error;
    }
    return 0;
  }

  int write(std::string_view bytes) {
    touched_ = true;
    const int error = writeAllAt(fd_, bytes, written_);
    if (error == 0) written_ += bytes.size();
    return error;
  }

  // Cuts the file to the new size and puts it on disk; 0 or the errno.
  int finish() {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return errno;
    if (static_cast<std::uint64_t>(status.st_size) != size_ &&
        ::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
      return errno;
    return ::fsync(fd_) == 0 ? 0 : errno;
  }

  // Puts the old content back, on disk; 0 or the errno of the first step that failed.
  int restore() noexcept {
    if (!touched_) return 0;
    int error = writeAllAt(fd_, std::string_view(old_.get(), oldSize_), 0);
    if (::ftruncate(fd_, static_cast<off_t>(oldSize_)) != 0 && error == 0) error = errno;
    if (::fsync(fd_) != 0 && error == 0) error = errno;
    if (error == 0) touched_ = false;
    return error;
  }

 private:
  int fd_;
  std::unique_ptr<char[]> old_;
  std::uint64_t oldSize_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t written_ = 0;
  bool touched_ = false;  // the file may differ from its old content
};

// Renames `from` to `to` in `folder` unless `to` exists (also as a link to nothing); -1 with errno.
int renameNoReplace(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without that flag: a hard link never replaces anything either.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return -1;
  (void)::unlinkat(folder, from.c_str(), 0);
  return 0;
}

}  // namespace

// ---- the save -----------------------------------------------------------------------------------------

struct FileSave::State {
  std::filesystem::path path;
  std::string shownName;
  std::uint64_t size = 0;
  std::uint64_t written = 0;
  SaveWay way = SaveWay::created;
  bool targetExisted = false;  // a regular file was there: the failure messages say it is kept
  bool committed = false;

  Descriptor target;  // the old file as the kernel opened it
  struct stat targetStatus {};
  Descriptor folder;            // where the temporary file and the name are: the real file's own folder
  bool folderSyncable = false;  // opened for reading, not only as a path, so it can be put on disk
  std::string name;             // the name in `folder`
  std::string temporary;        // the temporary file's name in `folder`, empty when there is none
  Descriptor temporaryFile;
  std::optional<InPlaceWrite> inPlace;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // Also when the save fails while it is being prepared: nothing of it stays.
  ~State() {
    if (committed) return;
    if (inPlace) (void)inPlace->restore();
    removeTemporary();
  }

  [[noreturn]] void fail(const std::string& reason, int errorCode, const std::string& tail = {}) {
    std::string message = "'" + shownName + "' kaydedilemedi: " + reason + ".";
    if (!tail.empty()) {
      message += " " + tail;
    } else if (targetExisted) {
      message += " Var olan dosya değiştirilmedi.";
    }
    throw EInOutError(message, errorCode);
  }

  // A write in place failed with `error`: the old content goes back, then the save fails.
  [[noreturn]] void failInPlace(int error) {
    const int restoreError = inPlace->restore();
    inPlace.reset();
    if (restoreError != 0)
      fail(systemErrorText(error), error,
           "Dosyanın eski içeriği geri yazılamadı: " + systemErrorText(restoreError) + ".");
    fail(systemErrorText(error), error);
  }

  // The name could not be opened for reading and writing: says why, as precisely as the name tells.
  [[noreturn]] void refuse(int openError) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
      const int error = errno;
      fail(systemErrorText(error), error);
    }
    if (S_ISDIR(status.st_mode)) fail(systemErrorText(EISDIR), EISDIR);
    if (!S_ISREG(status.st_mode)) fail(specialFileText, openError);
    targetExisted = true;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(readOnlyText, 0);
    if (openError == EACCES) {
      // Write-only for us: its old content could not be kept to be put back.
      if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) fail("dosya okunamıyor", EACCES);
      fail("dosyaya yazma izni yok", EACCES);
    }
    fail(systemErrorText(openError), openError);
  }

  // Checks the file that `target` holds and makes its descriptor blocking again.
  void checkTarget() {
    if (::fstat(target.get(), &targetStatus) != 0) {
      const int error = errno;
      fail(systemErrorText(error), error);
    }
    if (S_ISDIR(targetStatus.st_mode)) fail(systemErrorText(EISDIR), EISDIR);
    if (!S_ISREG(targetStatus.st_mode)) fail(specialFileText, 0);
    targetExisted = true;
    // The permission bits decide, not only the system: it lets a privileged user write a read-only file.
    if ((targetStatus.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(readOnlyText, 0);
    const int flags = ::fcntl(target.get(), F_GETFL);
    if (flags < 0 || ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int error = errno;
      fail(systemErrorText(error), error);
    }
  }

  // Opens `folderPath` as the folder to work in: for reading where we may, else only as a path.
  bool openFolder(const std::string& folderPath) {
    folder.reset(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    folderSyncable = folder.valid();
    if (!folder.valid() && errno == EACCES)
      folder.reset(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder.valid();
  }

  // Finds the folder and the name of the file that `target` holds, as the kernel knows it, and checks
  // that the name still leads to that very file. Leaves `folder` closed when it cannot be told.
  void locateTarget() {
    char link[PATH_MAX + 1];
    const std::string self = "/proc/self/fd/" + std::to_string(target.get());
    const ssize_t length = ::readlink(self.c_str(), link, sizeof link - 1);
    if (length <= 0 || link[0] != '/') return;
    const std::string real(link, static_cast<std::size_t>(length));
    const std::size_t slash = real.rfind('/');
    if (!openFolder(slash == 0 ? "/" : real.substr(0, slash))) return;
    name = real.substr(slash + 1);
    struct stat there {};
    if (::fstatat(folder.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        there.st_dev != targetStatus.st_dev || there.st_ino != targetStatus.st_ino) {
      folder.reset();
    }
  }

  // Whether the kernel will let us rename over the file: in a sticky folder only its owner, the folder's
  // owner or a user with CAP_FOWNER may.
  bool mayRenameOver() const {
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0) return false;
    if ((status.st_mode & S_ISVTX) == 0) return true;
    const uid_t me = ::geteuid();
    return targetStatus.st_uid == me || status.st_uid == me || hasEffectiveCapability(capFowner);
  }

  // Creates the temporary file beside the name; false, with errno, when the folder does not let us.
  bool createTemporary(mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = temporaryName(name);
      temporaryFile.reset(
          ::openat(folder.get(), candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (temporaryFile.valid()) {
        temporary = std::move(candidate);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  void removeTemporary() noexcept {
    temporaryFile.reset();
    if (!temporary.empty()) (void)::unlinkat(folder.get(), temporary.c_str(), 0);
    temporary.clear();
  }

  // Gives the temporary file the old file's owner, extended attributes and mode; false when any of them
  // cannot be had exactly.
  bool carryOver() {
    const int fd = temporaryFile.get();
    struct stat status {};
    if (::fstat(fd, &status) != 0) return false;
    // The owner first: a change of owner drops set-user-ID bits and file capabilities.
    if ((status.st_uid != targetStatus.st_uid || status.st_gid != targetStatus.st_gid) &&
        ::fchown(fd, targetStatus.st_uid, targetStatus.st_gid) != 0)
      return false;
    if (!copyAttributes(target.get(), fd)) return false;
    if (::fchmod(fd, targetStatus.st_mode & 07777) != 0) return false;
    // The system may have dropped a bit silently (a set-group-ID bit for a group we are not in).
    if (::fstat(fd, &status) != 0) return false;
    return status.st_uid == targetStatus.st_uid && status.st_gid == targetStatus.st_gid &&
           (status.st_mode & 07777) == (targetStatus.st_mode & 07777);
  }

  // Prepares the replacement through a temporary file; false when it would not keep everything or the
  // disk has no room for a second copy, and then nothing is left behind.
  bool prepareReplacement() {
    if (!folder.valid() || targetStatus.st_nlink != 1 || !mayRenameOver()) return false;
    if (!createTemporary(0600)) return false;
    if (!carryOver()) {
      removeTemporary();
      return false;
    }
    if (const int error = reserve(temporaryFile.get(), size)) {
      removeTemporary();
      if (error == ENOSPC || error == EDQUOT) return false;
      fail(systemErrorText(error), error);
    }
    way = SaveWay::replaced;
    return true;
  }

  void prepareInPlace() {
    inPlace.emplace(target.get());
    if (const int error = inPlace->begin(size)) {
      inPlace.reset();
      fail(systemErrorText(error), error);
    }
    way = SaveWay::inPlace;
  }

  void prepareExisting() {
    checkTarget();
    locateTarget();
    if (folder.valid()) removeLeftoverTemporaries(folder.get(), name);
    if (!prepareReplacement()) prepareInPlace();
  }

  void prepareNew() {
    name = path.filename().string();
    if (name.empty() || name == "." || name == "..") fail(systemErrorText(EISDIR), EISDIR);
    const std::filesystem::path parent = path.parent_path();
    if (!openFolder(parent.empty() ? "." : parent.string())) {
      const int error = errno;
      fail(systemErrorText(error), error);
    }
    removeLeftoverTemporaries(folder.get(), name);
    // Created as a plain write creates a file: 0666 less the umask, and the folder's default ACL.
    if (!createTemporary(0666)) {
      const int error = errno;
      fail(error == EACCES ? "klasöre yazma izni yok" : systemErrorText(error), error);
    }
    if (const int error = reserve(temporaryFile.get(), size)) {
      removeTemporary();
      fail(systemErrorText(error), error);
    }
    way = SaveWay::created;
  }

  // The complete new content lies in the temporary file but cannot take the name: it is copied into the
  // file that `target` holds, in place.
  SaveWay copyTemporaryInPlace() {
    inPlace.emplace(target.get());
    if (const int error = inPlace->begin(size)) {
      inPlace.reset();
      fail(systemErrorText(error), error);
    }
    const std::unique_ptr<char[]> buffer(new char[copyPiece]);
    for (std::uint64_t at = 0; at < size;) {
      std::uint64_t got = 0;
      int error = readAllAt(temporaryFile.get(), buffer.get(), std::min<std::uint64_t>(copyPiece, size - at),
                            at, got);
      if (error == 0 && got == 0) error = EIO;  // the temporary file lost bytes
      if (error == 0) error = inPlace->write(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
      if (error != 0) failInPlace(error);
      at += got;
    }
    if (const int error = inPlace->finish()) failInPlace(error);
    committed = true;
    way = SaveWay::inPlace;
    removeTemporary();
    return way;
  }

  void syncFolder() noexcept {
    if (folderSyncable) (void)::fsync(folder.get());
  }

  SaveWay commitThroughTemporary() {
    if (::fsync(temporaryFile.get()) != 0) {
      const int error = errno;
      fail(systemErrorText(error), error);
    }
    if (way == SaveWay::replaced) {
      if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        // The folder refused after all (a rule we could not foresee): the old file takes the content.
        return copyTemporaryInPlace();
      }
    } else if (renameNoReplace(folder.get(), temporary, name) != 0) {
      if (errno != EEXIST) {
        const int error = errno;
        fail(systemErrorText(error), error);
      }
      // The name appeared meanwhile, or is a link to a file that does not exist yet: open it as the kernel
      // resolves it, creating the link's file as a plain write would, and write in place.
      target.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
      if (!target.valid()) refuse(errno);
      checkTarget();
      return copyTemporaryInPlace();
    }
    temporary.clear();
    temporaryFile.reset();
    committed = true;
    syncFolder();  // the new name on disk too; the file is in its place whether or not this succeeds
    return way;
  }
};

FileSave::FileSave(const std::filesystem::path& path, std::string shownName, std::uint64_t size)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  s.shownName = std::move(shownName);
  s.size = size;
  // Opened through the kernel, non-blocking (a named pipe or a device answers at once, and is refused
  // after fstat), never as a controlling terminal.
  s.target.reset(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (s.target.valid()) {
    s.prepareExisting();
  } else if (errno == ENOENT) {
    s.prepareNew();
  } else {
    s.refuse(errno);
  }
}

FileSave::~FileSave() = default;

void FileSave::write(std::string_view bytes) {
  State& s = *state_;
  if (s.committed || bytes.size() > s.size - s.written)
    throw std::logic_error("FileSave: more bytes than announced");
  if (s.inPlace) {
    if (const int error = s.inPlace->write(bytes)) s.failInPlace(error);
  } else if (const int error = writeAllAt(s.temporaryFile.get(), bytes, s.written)) {
    s.fail(systemErrorText(error), error);
  }
  s.written += bytes.size();
}

SaveWay FileSave::commit() {
  State& s = *state_;
  if (s.committed || s.written != s.size) throw std::logic_error("FileSave: fewer bytes than announced");
  if (!s.inPlace) return s.commitThroughTemporary();
  if (const int error = s.inPlace->finish()) s.failInPlace(error);
  s.committed = true;
  return s.way;
}

SaveWay saveFile(const std::filesystem::path& path, const std::string& shownName, std::string_view content) {
  FileSave file(path, shownName, content.size());
  file.write(content);
  return file.commit();
}

}  // namespace files

/*
 * Finds where an open file lives so that a new file can take its place: locate reads the
 * descriptor's path from /proc/self/fd, opens its folder and checks by device and inode that the
 * name there still is the same file. identify records device, inode and, when statx reports it,
 * the birth time; nameLeadsTo compares a path with a known status. openFolder and syncFolder work
 * together: a folder opened only with O_PATH is marked unsyncable, and its fsync is skipped.
 */
#include "files/file_place.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace files {

bool identify(int fd, FileIdentity& identity) {
  struct statx status {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &status) != 0) return false;
  identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);  // as st_dev tells it
  identity.inode = status.stx_ino;
  const bool born = (status.stx_mask & STATX_BTIME) != 0;
  identity.bornSeconds = born ? status.stx_btime.tv_sec : 0;
  identity.bornNanoseconds = born ? status.stx_btime.tv_nsec : 0;
  return true;
}

Descriptor openFolder(const std::string& path, bool& syncable) {
  Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  syncable = folder.valid();
  // Without read permission the folder can still be opened with O_PATH, which serves as the base
  // of fstatat.
  if (!folder.valid() && errno == EACCES)
    folder.reset(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder;
}

FilePlace locate(int fd, const struct stat& status, const std::filesystem::path& given) {
  FilePlace place;
  char link[PATH_MAX + 1];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(self.c_str(), link, sizeof link - 1);
  // When no absolute path can be read, the given name made absolute stands as the real path, and
  // no folder is held.
  if (length <= 0 || link[0] != '/') {
    std::error_code ignored;
    place.realPath = std::filesystem::absolute(given, ignored).lexically_normal().string();
    return place;
  }
  place.realPath.assign(link, static_cast<std::size_t>(length));
  const std::size_t slash = place.realPath.rfind('/');
  // A slash at position 0 means a file in the root: "/x" gives the folder "/".
  place.folder = openFolder(slash == 0 ? "/" : place.realPath.substr(0, slash), place.folderSyncable);
  if (!place.folder.valid()) return place;
  place.name = place.realPath.substr(slash + 1);
  struct stat there {};
  if (::fstatat(place.folder.get(), place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
      there.st_dev != status.st_dev || there.st_ino != status.st_ino)
    place.folder.reset();  // deleted, or moved meanwhile
  return place;
}

bool nameLeadsTo(const std::filesystem::path& path, const struct stat& status) {
  struct stat now {};
  return ::stat(path.c_str(), &now) == 0 && now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

int syncFolder(int folder, bool syncable) {
  if (syncable) return ::fsync(folder) == 0 ? 0 : errno;
  // A folder we may not read: an fsync through O_PATH is refused (EBADF), and nothing else can reach it.
  return 0;
}

}  // namespace files

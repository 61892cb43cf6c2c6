#include "files/carry_over.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace files {
namespace {

constexpr int capFowner = 3;  // CAP_FOWNER: may rename others' files in a sticky folder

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

// Gives `to` exactly the extended attributes of `from`; false when any of them cannot be read or set, or
// `to` keeps one that `from` lacks.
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

}  // namespace

bool carryOver(int from, const struct stat& fromStatus, int to) {
  struct stat status {};
  if (::fstat(to, &status) != 0) return false;
  // The owner first: a change of owner drops set-user-ID bits and file capabilities.
  if ((status.st_uid != fromStatus.st_uid || status.st_gid != fromStatus.st_gid) &&
      ::fchown(to, fromStatus.st_uid, fromStatus.st_gid) != 0)
    return false;
  if (!copyAttributes(from, to)) return false;
  if (::fchmod(to, fromStatus.st_mode & 07777) != 0) return false;
  // The system may have dropped a bit silently (a set-group-ID bit for a group we are not in).
  if (::fstat(to, &status) != 0) return false;
  return status.st_uid == fromStatus.st_uid && status.st_gid == fromStatus.st_gid &&
         (status.st_mode & 07777) == (fromStatus.st_mode & 07777);
}

bool mayRenameOver(int folder, const struct stat& target) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return false;
  if ((status.st_mode & S_ISVTX) == 0) return true;
  const uid_t me = ::geteuid();
  return target.st_uid == me || status.st_uid == me || hasEffectiveCapability(capFowner);
}

}  // namespace files

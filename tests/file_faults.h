// What the file tests need to set up the faults a careful user's machine has: acting as an ordinary user,
// a small full disk, a kernel protection switched on, a file's whole description to compare before and
// after a save.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace file_faults {

inline constexpr uid_t nobody = 65534;
inline constexpr gid_t nogroup = 65534;

// Acts as the ordinary user nobody (effective user and group, no supplementary groups, and so no
// capabilities) for as long as it lives; root again afterwards. Only root can do this: check canSwitch().
class AsNobody {
 public:
  static bool canSwitch() { return ::geteuid() == 0; }
  AsNobody() {
    groups_.resize(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups_.resize(
        static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups_.size()), groups_.data()), 0)));
    ok_ = ::setgroups(0, nullptr) == 0 && ::setegid(nogroup) == 0 && ::seteuid(nobody) == 0;
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;
  ~AsNobody() {
    (void)!::seteuid(0);
    (void)!::setegid(0);
    (void)!::setgroups(groups_.size(), groups_.data());
  }
  bool ok() const { return ok_; }

 private:
  std::vector<gid_t> groups_;
  bool ok_ = false;
};

// Sets a kernel setting under /proc/sys for as long as it lives, then puts the old value back. ok() is
// false where the kernel does not let us.
class KernelSetting {
 public:
  KernelSetting(std::string path, const std::string& value) : path_(std::move(path)) {
    std::ifstream(path_) >> old_;
    if (old_ == value) {
      ok_ = true;
      return;
    }
    std::ofstream file(path_);
    file << value << '\n';
    file.flush();
    ok_ = static_cast<bool>(file);
    changed_ = ok_;
  }
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;
  ~KernelSetting() {
    if (changed_) std::ofstream(path_) << old_ << '\n';
  }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  std::string old_;
  bool ok_ = false;
  bool changed_ = false;
};

// A tmpfs of `kilobytes` mounted over `folder`, seen only by this thread (it gets a mount namespace of its
// own, so nothing outside sees the mount or is left with it). ok() is false where the kernel refuses.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& folder, int kilobytes) : folder_(folder) {
    if (::unshare(CLONE_NEWNS) != 0) return;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
    ok_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (ok_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path folder_;
  bool ok_ = false;
};

// Everything about a file that a save must keep.
struct Description {
  dev_t device = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::map<std::string, std::string> attributes;  // every extended attribute, ACLs among them
  bool operator==(const Description&) const = default;
};

inline std::map<std::string, std::string> attributesOf(const std::filesystem::path& path) {
  std::map<std::string, std::string> attributes;
  std::string names(65536, '\0');
  const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
  for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    std::string value(65536, '\0');
    const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    attributes[name] = value;
  }
  return attributes;
}

// The file `path` leads to, links followed.
inline Description describe(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {status.st_dev,
          status.st_ino,
          status.st_uid,
          status.st_gid,
          static_cast<mode_t>(status.st_mode & 07777),
          status.st_nlink,
          attributesOf(path)};
}

inline bool setAttribute(const std::filesystem::path& path, const std::string& name,
                         const std::string& value) {
  return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

// An access ACL as the kernel stores it (system.posix_acl_access): the owner rw-, user `reader` r--, the
// group r--, the mask r--, others nothing.
inline std::string aclLettingRead(uid_t reader) {
  std::string acl;
  const auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  put(2, 4);  // version
  const auto entry = [&put](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  };
  constexpr std::uint32_t none = 0xffffffff;
  entry(0x01, 6, none);    // owner
  entry(0x02, 4, reader);  // named user
  entry(0x04, 4, none);    // owning group
  entry(0x10, 4, none);    // mask
  entry(0x20, 0, none);    // others
  return acl;
}

inline void setOwner(const std::filesystem::path& path, uid_t owner, gid_t group) {
  if (::lchown(path.c_str(), owner, group) != 0)
    throw std::filesystem::filesystem_error("lchown", path, std::error_code(errno, std::generic_category()));
}

}  // namespace file_faults

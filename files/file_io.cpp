#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "files/file_errors.h"

namespace engine {
namespace {

constexpr int linkHops = 40;                // as many links as the system itself follows
constexpr std::size_t pieceSize = 1 << 20;  // bytes per read
std::atomic<unsigned> temporaryCounter{0};  // tells apart the temporary files of one process

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileReplacement::FileReplacement(const std::filesystem::path& target, std::string shownName)
    : target_(target), shownName_(std::move(shownName)) {
  // Follow symbolic links to the file they name, so that the link itself stays.
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (::lstat(target_.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (hops == linkHops) fail(systemErrorText(ELOOP), ELOOP);
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(target_, error);
    if (error) fail(systemErrorText(error.value()), error.value());
    target_ = next.is_absolute() ? next : target_.parent_path() / next;
  }

  struct stat status {};
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) fail(systemErrorText(EISDIR), EISDIR);
    if (!S_ISREG(status.st_mode)) fail("bu adda özel bir dosya var", 0);
    targetExisted_ = true;
    // The permission bits decide, not only the system: it lets a privileged user write a read-only file.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail("dosya salt okunur", 0);
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      const int error = errno;
      fail(error == EACCES ? "dosyaya yazma izni yok" : systemErrorText(error), error);
    }
  } else if (errno != ENOENT) {
    const int error = errno;
    fail(systemErrorText(error), error);
  }

  const std::filesystem::path folder = target_.parent_path();
  for (int attempt = 0; descriptor_ < 0; ++attempt) {
    std::string name = ".";
    name += target_.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(temporaryCounter++);
    name += ".tmp";
    temporary_ = folder / name;
    descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0 && (errno != EEXIST || attempt == 100)) {
      const int error = errno;
      fail(error == EACCES ? "klasöre yazma izni yok" : systemErrorText(error), error);
    }
  }
  if (targetExisted_) {
    // Keep the old file's permissions and, where allowed, its owner; a failure here only loses those.
    (void)::fchmod(descriptor_, status.st_mode & 07777);
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid()) &&
        ::fchown(descriptor_, status.st_uid, status.st_gid) != 0) {
      // Only a privileged user may give a file away: the new file then keeps ours.
    }
  }
}

FileReplacement::~FileReplacement() {
  if (!committed_) discard();
}

void FileReplacement::discard() noexcept {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      fail(systemErrorText(error), error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void FileReplacement::commit() {
  // On disk before it takes the old file's place: a crash must not leave an empty or cut-off file there.
  if (::fsync(descriptor_) != 0) {
    const int error = errno;
    fail(systemErrorText(error), error);
  }
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) {
    const int error = errno;
    fail(systemErrorText(error), error);
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    fail(systemErrorText(error), error);
  }
  committed_ = true;
  // Make the new name itself durable; the replacement has happened whether or not this succeeds.
  const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
  const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) (void)::fsync(directory.get());
}

void FileReplacement::fail(const std::string& reason, int errorCode) const {
  std::string message = "'" + shownName_ + "' kaydedilemedi: " + reason + ".";
  if (targetExisted_) message += " Var olan dosya değiştirilmedi.";
  throw EInOutError(message, errorCode);
}

bool readFileInPieces(const std::filesystem::path& path, const std::string& shownName,
                      const std::function<bool(std::string_view piece)>& consume) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  const std::unique_ptr<char[]> buffer(new char[pieceSize]);
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer.get(), pieceSize);
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      throw EInOutError("'" + shownName + "' okunamadı: " + systemErrorText(error) + ".", error);
    }
    if (count == 0 || !consume(std::string_view(buffer.get(), static_cast<std::size_t>(count)))) break;
  }
  return true;
}

}  // namespace engine

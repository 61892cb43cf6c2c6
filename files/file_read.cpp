#include "files/file_read.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/descriptor.h"
#include "files/file_errors.h"
#include "files/file_io.h"
#include "files/file_place.h"
#include "files/journal.h"

namespace files {
namespace {

constexpr std::size_t pieceSize = 1 << 20;    // bytes per read of readFileInPieces
constexpr std::size_t streamPiece = 1 << 16;  // bytes per read of FileInput

// Reads up to `size` bytes; a read interrupted by a signal is made again.
ssize_t readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

}  // namespace

int openRegularForReading(const std::filesystem::path& path) noexcept {
  // Non-blocking, so that opening a named pipe with no writer, or a device, returns at once; no
  // controlling terminal is ever taken on.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) return -1;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return -1;
  if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
  return file.release();
}

int openForReading(const std::filesystem::path& path) noexcept {
  try {
    Descriptor file;
    struct stat status {};
    for (int attempt = 0;; ++attempt) {
      file.reset(openRegularForReading(path));
      if (!file.valid()) return -1;
      // Without locks (a file system that refuses them) the file is read as it is.
      if (lockFile(file.get(), LOCK_SH) != 0 || ::fstat(file.get(), &status) != 0) return file.release();
      // A save that replaced the file while we waited: the name's file now.
      if (nameLeadsTo(path, status) || attempt == lockAttempts) break;
    }
    FileIdentity identity;
    if (!identify(file.get(), identity)) return file.release();
    const FilePlace place = locate(file.get(), status, path);
    std::optional<Journal> journal = Journal::find(file.get(), identity, place);
    if (!journal) return file.release();
    // A save was killed part-way: the old content goes back, under the lock that saves take.
    Descriptor writable(
        ::open(("/proc/self/fd/" + std::to_string(file.get())).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (writable.valid() && lockFile(file.get(), LOCK_UN) == 0 && lockFile(writable.get(), LOCK_EX) == 0) {
      if (recoverKilledSave(writable.get(), identity, place) == 0) return writable.release();
      journal = Journal::find(writable.get(), identity, place);
    }
    // It cannot be put back by us: the old content is read from the journal.
    if (journal && journal->sealed()) {
      if (const int content = journal->openContent(); content >= 0) return content;
    }
    return file.release();
  } catch (...) {
    // Short of memory: nothing was read.
    errno = ENOMEM;
    return -1;
  }
}

std::string readFailure(const std::string& shownName, int errorCode) {
  return "'" + shownName + "' okunamadı: " + systemErrorText(errorCode) + ".";
}

bool readFileInPieces(const std::filesystem::path& path, const std::string& shownName,
                      const std::function<bool(std::string_view piece)>& consume) {
  // The buffer comes first: short of memory, nothing has been read.
  const std::unique_ptr<char[]> buffer(new char[pieceSize]);
  const Descriptor file(openForReading(path));
  if (!file.valid()) return false;
  for (;;) {
    const ssize_t count = readSome(file.get(), buffer.get(), pieceSize);
    if (count < 0) {
      const int error = errno;
      throw EInOutError(readFailure(shownName, error), error);
    }
    if (count == 0 || !consume(std::string_view(buffer.get(), static_cast<std::size_t>(count)))) break;
  }
  return true;
}

FileInput::FileInput(const std::filesystem::path& path) : buffer_(new char[streamPiece]) {
  fd_ = openForReading(path);
}

FileInput::~FileInput() {
  if (fd_ >= 0) ::close(fd_);
}

FileInput::int_type FileInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0 || readError_ != 0) return traits_type::eof();
  const ssize_t count = readSome(fd_, buffer_.get(), streamPiece);
  if (count <= 0) {
    if (count < 0) readError_ = errno;
    return traits_type::eof();
  }
  setg(buffer_.get(), buffer_.get(), buffer_.get() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace files

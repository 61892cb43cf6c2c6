/*
 * Wraps pwrite, pread, copy_file_range, fallocate, fsync and flock so that each retries on EINTR
 * and returns 0 or the errno instead of leaving it in errno. The positioned calls leave the
 * descriptor's file offset alone, so one descriptor can be read and written at chosen places.
 * copyBytes lets the kernel copy and, where it cannot, falls back to copyThroughBuffer, which
 * moves pieces of at most 1 MiB through readAllAt and writeAllAt.
 */
#include "files/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace files {
namespace {

constexpr std::size_t copyPiece = 1 << 20;  // bytes per read when the kernel cannot copy

// Copies through a buffer.
int copyThroughBuffer(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                      std::uint64_t size) {
  // The nothrow allocation turns a failed buffer allocation into an ENOMEM result instead of an
  // exception.
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[copyPiece]);
  if (!buffer) return ENOMEM;
  for (std::uint64_t done = 0; done < size;) {
    std::uint64_t got = 0;
    const std::uint64_t want = std::min<std::uint64_t>(copyPiece, size - done);
    if (const int error = readAllAt(from, buffer.get(), want, fromOffset + done, got)) return error;
    // A source that ends before size bytes gives got 0; without this check done would never grow
    // and the loop would not end.
    if (got == 0) return EIO;
    if (const int error =
            writeAllAt(to, std::string_view(buffer.get(), static_cast<std::size_t>(got)), toOffset + done))
      return error;
    done += got;
  }
  return 0;
}

}  // namespace

int writeAllAt(int fd, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that makes no progress on nonempty data would repeat forever, so it counts as EIO.
    if (count == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += static_cast<std::uint64_t>(count);
  }
  return 0;
}

int readAllAt(int fd, char* buffer, std::uint64_t size, std::uint64_t offset, std::uint64_t& got) {
  got = 0;
  while (got < size) {
    // The request is capped at SSIZE_MAX so that pread can report its whole count in a ssize_t.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size - got, SSIZE_MAX));
    const ssize_t count = ::pread(fd, buffer + got, want, static_cast<off_t>(offset + got));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // End of file stops the loop with 0 returned and got below size; the caller tells a short read
    // from got.
    if (count == 0) break;
    got += static_cast<std::uint64_t>(count);
  }
  return 0;
}

int copyBytes(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t size) {
  std::uint64_t done = 0;
  while (done < size) {
    // The offsets are recomputed from done on every pass, so a retry after EINTR or a partial copy
    // resumes at the right byte.
    auto in = static_cast<off_t>(fromOffset + done);
    auto out = static_cast<off_t>(toOffset + done);
    const ssize_t count = ::copy_file_range(from, &in, to, &out, size - done, 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      // Across file systems, or where the kernel cannot copy: through a buffer.
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return copyThroughBuffer(from, fromOffset + done, to, toOffset + done, size - done);
      return errno;
    }
    if (count == 0) return EIO;
    done += static_cast<std::uint64_t>(count);
  }
  return 0;
}

int reserve(int fd, std::uint64_t size) {
  if (size == 0) return 0;
  int error = 0;
  do error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  while (error == EINTR);
  return error;
}

int reserveKeepingSize(int fd, std::uint64_t size, bool& extended) {
  extended = false;
  if (size == 0) return 0;
  for (;;) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
    if (errno != EINTR) break;
  }
  // Only a file system without keep-size allocation falls back; any other failure is returned as
  // is. extended is set before posix_fallocate runs.
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  extended = true;
  return reserve(fd, size);
}

int syncFile(int fd) {
  return ::fsync(fd) == 0 ? 0 : errno;
}

int lockFile(int fd, int operation) {
  for (;;) {
    if (::flock(fd, operation) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace files

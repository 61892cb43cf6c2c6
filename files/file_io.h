// The system calls of saving and reading, each made whole: retried when a signal interrupts it, and
// written or read to the last byte. Every function returns 0 or the errno. POSIX (Linux); inside the file
// library only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace files {

// Writes all of `bytes` at `offset`.
int writeAllAt(int fd, std::string_view bytes, std::uint64_t offset);

// Reads up to `size` bytes at `offset` into `buffer`, fewer only at the end of the file; `got` tells how
// many.
int readAllAt(int fd, char* buffer, std::uint64_t size, std::uint64_t offset, std::uint64_t& got);

// Copies `size` bytes of `from` at `fromOffset` to `to` at `toOffset`, in the kernel where it can; a
// source that ends early is EIO.
int copyBytes(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t size);

// Reserves the blocks of bytes 0..size-1 with posix_fallocate, which writes zeros where the file system
// cannot reserve.
int reserve(int fd, std::uint64_t size);

// Reserves them without changing the file's size where the file system can; `extended` then tells
// whether the file grew past its old end (zeros written), for the caller to cut off again.
int reserveKeepingSize(int fd, std::uint64_t size, bool& extended);

// fsync.
int syncFile(int fd);

// flock, waiting for it unless `operation` holds LOCK_NB.
int lockFile(int fd, int operation);

}  // namespace files

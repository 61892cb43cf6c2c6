// Where an opened file lies: its real folder and its name there, as the kernel knows them, and its
// identity, to tell it from a file that later takes the same name or the same inode number. POSIX
// (Linux); inside the file library only.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "files/descriptor.h"

namespace files {

// What tells one file from every other, also from a later file given the same inode number.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t bornSeconds = 0;  // the birth time, 0 where the file system keeps none
  std::uint32_t bornNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the open file `fd`; false with errno when it cannot be had.
bool identify(int fd, FileIdentity& identity);

struct FilePlace {
  std::string realPath;  // absolute, links resolved; the name given, made absolute, where it cannot be told
  Descriptor folder;     // the real folder, invalid where it cannot be opened or no longer holds the file
  bool folderSyncable = false;  // opened for reading, not only as a path, so it can be put on disk
  std::string name;             // the file's name in `folder`
};

// Opens `path` as a folder to work in: for reading where we may, else only as a path. Invalid with errno
// when neither.
Descriptor openFolder(const std::string& path, bool& syncable);

// Finds the real folder and name of the open file `fd` (`status` its fstat), checking that the name still
// leads to it; `given` is the name it was opened by.
FilePlace locate(int fd, const struct stat& status, const std::filesystem::path& given);

// Whether `path`, as the kernel resolves it now, leads to the file `status` describes.
bool nameLeadsTo(const std::filesystem::path& path, const struct stat& status);
// How many times a name may change under a reader or a saver waiting for its file's lock before it gives
// up.
constexpr int lockAttempts = 100;

// fsync of a folder opened by openFolder: 0, or the errno; a folder opened only as a path is put on disk
// through a descriptor opened for reading where that can still be had, else it is left as it is.
int syncFolder(int folder, bool syncable);

}  // namespace files

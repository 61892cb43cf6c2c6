// File access of the engine: a file is replaced only once its new content is complete, and read piece by
// piece so that a file of any size needs little memory. POSIX; no Qt.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Writes a new content for `target` into a temporary file beside it and puts it in the target's place
// only in commit(). Until then, and after any failure, the target keeps its old content; the temporary
// file is removed when the replacement ends without commit(). A symbolic link is followed: the file it
// names is replaced and the link kept. Every failure throws EInOutError naming the target as
// `shownName` with the reason in Turkish.
class FileReplacement {
 public:
  // Refuses a target that is a folder or no regular file, and a file whose permission bits do not let us
  // write it (a read-only file is never replaced, not even by a user whom the system would let).
  // Creates the temporary file with the old file's permission bits, or the default ones for a new file.
  FileReplacement(const std::filesystem::path& target, std::string shownName);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Appends bytes to the new content.
  void write(std::string_view bytes);
  // Puts the new content on disk, then in the target's place.
  void commit();

 private:
  [[noreturn]] void fail(const std::string& reason, int errorCode) const;
  void discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::string shownName_;
  bool targetExisted_ = false;  // a regular file whose content the failure messages say is kept
  int descriptor_ = -1;
  bool committed_ = false;
};

// Calls `consume` with consecutive pieces of the file at `path` until the file ends or `consume` returns
// false. Returns false, without calling `consume`, when the file cannot be opened for reading (also when
// `path` is a folder). A read error after opening throws EInOutError naming the file as `shownName`.
bool readFileInPieces(const std::filesystem::path& path, const std::string& shownName,
                      const std::function<bool(std::string_view piece)>& consume);

}  // namespace engine

// Saving a file as a careful user keeps it: the old content is never lost or cut off, and the file keeps
// its links, owner, mode and extended attributes. POSIX (Linux); plain C++, no Qt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace files {

// How a save put its new content under the name.
enum class SaveWay {
  created,   // there was no file: a new one, complete before it took the name
  replaced,  // a complete new file took the old one's place, with its owner, mode and extended attributes
  inPlace,   // the old file itself was overwritten; its links, owner, mode and attributes stay as they are
};

// Saves a new content of a size known in advance under `path`.
//
// The name is opened as the kernel resolves it, with its protections (a symbolic link that the kernel
// refuses to follow, as in a sticky world-writable folder under fs.protected_symlinks, is refused here
// too); the save then works on the file that was opened, in that file's own folder, and a link stays a
// link. What is not a regular file is refused without waiting on it (a named pipe, a device), and so is
// a file without any write permission bit, even for a user whom the system would let write it.
//
// - No file yet: the content goes into a hidden temporary file beside the name, which takes the name only
//   once the content is complete and on disk, and never in place of something that appeared meanwhile.
// - A file with one link, in a folder where we may create and rename files, whose owner, mode and every
//   extended attribute (ACLs among them) the temporary file can be given: the temporary file replaces it.
// - Otherwise (hard links, a folder we may not write, another owner, a full disk, ...): the file is
//   overwritten in place, as a plain write would do it. Its old content is first kept in memory and room
//   for the new one reserved; when a write still fails, the old content is put back.
//
// Every save first removes the temporary files that earlier saves of the same file left when they were
// killed (".NAME.PID.N.tmp" whose process PID has ended, or that are older than that process).
//
// Every failure throws EInOutError: "'NAME' kaydedilemedi: REASON." with `shownName` as NAME and, when a
// file was there, " Var olan dosya değiştirilmedi."; the file is then as it was. Throws std::bad_alloc,
// with nothing changed, when the old content of a file overwritten in place does not fit in memory.
class FileSave {
 public:
  // Opens the file and prepares the save of exactly `size` bytes.
  FileSave(const std::filesystem::path& path, std::string shownName, std::uint64_t size);
  FileSave(const FileSave&) = delete;
  FileSave& operator=(const FileSave&) = delete;
  // Without commit(): the temporary file is removed, or the old content put back.
  ~FileSave();

  // Appends bytes to the new content; more than `size` in all throws std::logic_error.
  void write(std::string_view bytes);
  // Puts the complete new content under the name, on disk. Fewer bytes than `size` throw
  // std::logic_error, with nothing changed.
  SaveWay commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Saves `content` as FileSave does.
SaveWay saveFile(const std::filesystem::path& path, const std::string& shownName, std::string_view content);

}  // namespace files

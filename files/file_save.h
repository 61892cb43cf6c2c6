// Saving a file as a careful user keeps it: the old content is never lost or cut off, and the file keeps
// its links, owner, mode and extended attributes. POSIX (Linux); plain C++, no Qt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
//   overwritten in place. Its old content is first copied into a journal, on disk (files/journal.h);
//   when a write fails the old content is put back from it, and when the save is killed, whoever opens the
//   file next puts it back. Where no place takes the journal, the save is refused.
//
// A save holds a lock (flock) on the file for its whole length, so saves of one file, by any process, run
// one after another, and readers (files/file_read.h) never see one half done. It first puts back what a
// killed save of the file left, and removes the temporary files of killed saves (those no save holds
// locked). It says done only when the name still leads to the file it wrote: a file moved away, deleted
// or replaced meanwhile fails the save, and the moved file keeps its old content. A failed fsync or close
// fails it too. SIGXFSZ is ignored while the program has no handler of its own for it, so that a file
// size limit fails a save as a full disk does.
//
// Every failure throws EInOutError: "'NAME' kaydedilemedi: REASON." with `shownName` as NAME and, when a
// file was there, " Var olan dosya değiştirilmedi."; the file is then as it was.
class FileSave {
 public:
  // Thrown by write() and commit() of a save of unknown size that was replacing the file when the disk
  // turned out to have no room for a second copy; the temporary file is gone and nothing changed. The
  // caller then calls restartInPlace() and writes the content again from its start.
  struct NoRoomForACopy {};

  // Opens the file and prepares the save of exactly `size` bytes, with room for them reserved.
  FileSave(const std::filesystem::path& path, std::string shownName, std::uint64_t size);
  // Opens the file and prepares the save of a content whose size is told by the bytes written.
  FileSave(const std::filesystem::path& path, std::string shownName);
  FileSave(const FileSave&) = delete;
  FileSave& operator=(const FileSave&) = delete;
  // Without commit(): the temporary file is removed, or the old content put back.
  ~FileSave();

  // Appends bytes to the new content; more than `size` in all throws std::logic_error.
  void write(std::string_view bytes);
  // Puts the complete new content under the name, on disk. Fewer bytes than `size` throw
  // std::logic_error, with nothing changed.
  SaveWay commit();
  // After NoRoomForACopy: prepares the save in place of the content, written again from its start.
  void restartInPlace();

 private:
  FileSave(const std::filesystem::path& path, std::string shownName, std::optional<std::uint64_t> size);

  struct State;
  std::unique_ptr<State> state_;
};

// Saves `content` as FileSave does.
SaveWay saveFile(const std::filesystem::path& path, const std::string& shownName, std::string_view content);

// Hands the pieces of a content, in order, to a save.
using ContentWriter = std::function<void(std::string_view piece)>;

// Saves the content that `produce` writes through the writer it is given, as FileSave does, without its
// size being known in advance. `produce` is called a second time, for a save in place, when the disk has
// no room for a second copy; it must give the same bytes again.
SaveWay saveFile(const std::filesystem::path& path, const std::string& shownName,
                 const std::function<void(const ContentWriter& write)>& produce);

}  // namespace files

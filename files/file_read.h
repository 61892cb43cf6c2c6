// Reading a file without ever waiting on something that is not one: a named pipe, a terminal or a device
// in the file's place is refused at once, as a file that cannot be opened. POSIX; plain C++, no Qt.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace files {

// Opens `path` for reading as the kernel resolves it (links followed with the kernel's own protections),
// without blocking: returns the descriptor, blocking again, of a regular file, or -1 (errno telling why;
// EINVAL for what is not a regular file).
int openRegularForReading(const std::filesystem::path& path) noexcept;

// Opens `path` as openRegularForReading does, for reading the file whole: takes its shared lock, so that a
// save of it running now finishes first and none starts while the descriptor is open, and puts back what
// a save killed part-way left (see files/journal.h). Where the file cannot be written to put it back, the
// descriptor reads the old content from the journal instead. -1 with errno as openRegularForReading.
int openForReading(const std::filesystem::path& path) noexcept;

// The message of a read that failed after the file was opened: "'NAME' okunamadı: REASON."
std::string readFailure(const std::string& shownName, int errorCode);

// Calls `consume` with consecutive pieces of the file at `path` (opened by openForReading) until the file
// ends or `consume` returns false. Returns false, without calling `consume`, when `path` names no regular
// file that can be opened for reading. A read error after opening throws EInOutError naming the file as
// `shownName`; the pieces before it have been consumed.
bool readFileInPieces(const std::filesystem::path& path, const std::string& shownName,
                      const std::function<bool(std::string_view piece)>& consume);

// A regular file as the source of a stream, for formatted extraction. Opens as openForReading. A
// read error ends the input as the end of the file would; readError() then tells it apart.
class FileInput : public std::streambuf {
 public:
  explicit FileInput(const std::filesystem::path& path);
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  ~FileInput() override;

  bool isOpen() const { return fd_ >= 0; }
  // The errno of the read that failed, 0 while none has.
  int readError() const { return readError_; }

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  int readError_ = 0;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace files

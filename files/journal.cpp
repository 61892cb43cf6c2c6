/*
 * Keeps a save's rollback journal: a fixed-size text header followed by the file's old content,
 * written, synced and only then marked sealed. keep tries the file's folder and the state folder
 * in the order asked, with aimAt choosing the folder descriptor and the journal's name for each
 * place. find tries beside first, then the state folder, and accepts only a journal whose owner,
 * mode and header fields match the open file. restore copies the content back from offset
 * headerSize, and recoverKilledSave runs find, restore and remove in that order.
 */
#include "files/journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "files/file_io.h"

namespace files {
namespace {

// Padding the header to this size gives the content a fixed offset for the copy in keep and the
// copy back in restore.
constexpr std::uint64_t headerSize = 8192;  // the old content starts here, block-aligned
constexpr std::string_view magic = "calvora journal 1\nsealed ";
// The seal byte is the one right after "sealed ". header writes '0' there, and only keep's second
// write turns it to '1'.
constexpr std::size_t sealAt = magic.size();  // '0' while the copy is made, '1' once it is on disk
constexpr std::size_t longestKey = 200;       // bytes of the path kept in a state folder journal's name

// The path goes last, after the numeric fields. resize pads the text with NULs up to headerSize.
std::string header(const FileIdentity& identity, const std::string& path, std::uint64_t size) {
  std::string text(magic);
  text += "0\ndevice " + std::to_string(identity.device) + "\ninode " + std::to_string(identity.inode) +
          "\nborn " + std::to_string(identity.bornSeconds) + "." + std::to_string(identity.bornNanoseconds) +
          "\nsize " + std::to_string(size) + "\npath " + path + "\n";
  text.resize(headerSize, '\0');
  return text;
}

// The value of "KEY N\n" in a header, nullopt when it is not there.
std::optional<std::int64_t> field(std::string_view text, std::string_view key) {
  // The search looks for "\nKEY " and takes the first match. The numeric fields come before the
  // path, so their own lines win over any look-alike text inside the path.
  std::string line(1, '\n');
  line.append(key).push_back(' ');
  const std::size_t at = text.find(line);
  if (at == std::string_view::npos) return std::nullopt;
  const char* begin = text.data() + at + line.size();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // A '.' ends the number as well as '\n'. This lets "born 1700.25\n" yield its seconds, 1700.
  if (error != std::errc() || end == text.data() + text.size() || (*end != '\n' && *end != '.'))
    return std::nullopt;
  return value;
}

// For example, "notes" with inode 42 gives ".notes.42.journal".
std::string besideName(const FilePlace& place, const FileIdentity& identity) {
  return "." + place.name + "." + std::to_string(identity.inode) + ".journal";
}

std::string stateName(const FilePlace& place, const FileIdentity& identity) {
  std::string key;
  // '%' is escaped as well as '/', so a real "%2F" in a path stays distinct from an escaped slash.
  for (const char c : place.realPath) {
    if (c == '/') {
      key += "%2F";
    } else if (c == '%') {
      key += "%25";
    } else {
      key += c;
    }
  }
  // Only the path's last 200 bytes are kept. The device and inode appended after them still tell
  // apart two paths whose last 200 bytes match.
  if (key.size() > longestKey) key.erase(0, key.size() - longestKey);  // the end names the file best
  return key + "." + std::to_string(identity.device) + "." + std::to_string(identity.inode) + ".journal";
}

// Makes the state folder and the folders above it, private to the user.
bool makeStateFolder(const std::string& folder) {
  // The search starts at index 1 so a leading '/' yields no empty prefix. The last pass, with
  // slash at npos, creates the whole path, and an existing folder (EEXIST) is accepted.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool isRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

// Each source counts only when it is an absolute path. The passwd entry is used when HOME is unset
// or relative.
std::string stateFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
    return std::string(state) + "/calvora";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::geteuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/state/calvora";
}

bool Journal::aimAt(bool beside, const FilePlace& place, const FileIdentity& identity,
                    const std::string& state) {
  if (beside) {
    if (!place.folder.valid()) return false;
    // The duplicate gives the journal its own folder descriptor, independent of the one in place.
    folder_.reset(::fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0));
    folderSyncable_ = place.folderSyncable;
    name_ = besideName(place, identity);
  } else {
    if (state.empty()) return false;
    folder_ = openFolder(state, folderSyncable_);
    name_ = stateName(place, identity);
  }
  return true;
}

std::optional<Journal> Journal::keep(int file, const FileIdentity& identity, const FilePlace& place,
                                     std::uint64_t size, bool besideFirst, Refusal& refusal) {
  // nowhere starts true and stays true only while every failure is a permission refusal.
  refusal = {0, true};
  const std::string state = stateFolder();
  for (const bool beside : {besideFirst, !besideFirst}) {
    Journal journal;
    journal.size_ = size;
    journal.beside_ = beside;
    if (!beside && !state.empty() && !makeStateFolder(state)) {
      refusal = {errno, refusal.nowhere && isRefusal(errno)};
      continue;
    }
    if (!journal.aimAt(beside, place, identity, state)) continue;
    const auto attempt = [&]() -> int {
      if (!journal.folder_.valid()) return errno;
      // One left by a file that had this inode number before is no longer anyone's.
      (void)::unlinkat(journal.folder_.get(), journal.name_.c_str(), 0);
      journal.file_.reset(::openat(journal.folder_.get(), journal.name_.c_str(),
                                   O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
      if (!journal.file_.valid()) return errno;
      const std::string text = header(identity, place.realPath, size);
      // Space is reserved up front, so a full disk shows here rather than partway through the
      // copy.
      int error = reserve(journal.file_.get(), headerSize + size);
      if (error == 0) error = writeAllAt(journal.file_.get(), text, 0);
      if (error == 0) error = copyBytes(file, 0, journal.file_.get(), headerSize, size);
      if (error == 0) error = syncFile(journal.file_.get());
      // The seal is written only after the content is synced. A journal cut short before this
      // point stays '0', and restore then leaves the file alone.
      if (error == 0) error = writeAllAt(journal.file_.get(), "1", sealAt);
      if (error == 0) error = syncFile(journal.file_.get());
      // Syncing the folder makes the journal's name last across a power loss.
      if (error == 0) error = syncFolder(journal.folder_.get(), journal.folderSyncable_);
      // Any failure removes the partial journal.
      if (error != 0) (void)::unlinkat(journal.folder_.get(), journal.name_.c_str(), 0);
      return error;
    };
    const int error = attempt();
    if (error == 0) {
      journal.sealed_ = true;
      return journal;
    }
    refusal = {error, refusal.nowhere && isRefusal(error)};
    // A place that cannot take it for want of room or permission: the next one may.
    if (!isRefusal(error) && error != ENOSPC && error != EDQUOT && error != EFBIG) return std::nullopt;
  }
  // Both places were skipped by aimAt or, without an errno, by makeStateFolder.
  if (refusal.error == 0) refusal.error = ENOENT;  // no place could even be named
  return std::nullopt;
}

std::optional<Journal> Journal::find(int file, const FileIdentity& identity, const FilePlace& place) {
  struct stat target {};
  if (::fstat(file, &target) != 0) return std::nullopt;
  const std::string state = stateFolder();
  for (const bool beside : {true, false}) {
    Journal journal;
    if (!journal.aimAt(beside, place, identity, state) || !journal.folder_.valid()) continue;
    journal.file_.reset(::openat(journal.folder_.get(), journal.name_.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!journal.file_.valid()) continue;
    std::vector<char> text(headerSize);
    std::uint64_t got = 0;
    struct stat status {};
    // The journal must be a regular file that neither group nor others may write, owned by us,
    // root or the target's owner, with a full header read.
    if (::fstat(journal.file_.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        (status.st_mode & 022) != 0 ||
        (status.st_uid != ::geteuid() && status.st_uid != 0 && status.st_uid != target.st_uid) ||
        readAllAt(journal.file_.get(), text.data(), headerSize, 0, got) != 0 || got != headerSize)
      continue;
    const std::string_view view(text.data(), text.size());
    if (!view.starts_with(magic)) continue;
    const auto device = field(view, "device");
    const auto inode = field(view, "inode");
    const auto born = field(view, "born");
    const auto size = field(view, "size");
    // field gives only the seconds of "born", so the digits after its point are read here, with -1
    // when there is no point.
    const std::size_t point = view.find('.', view.find("\nborn "));
    std::int64_t nanoseconds = -1;
    if (point != std::string_view::npos)
      std::from_chars(view.data() + point + 1, view.data() + view.size(), nanoseconds);
    // Another file's, one that had this inode number before: not ours to use.
    if (!device || !inode || !born || !size || *size < 0 ||
        FileIdentity{static_cast<std::uint64_t>(*device), static_cast<std::uint64_t>(*inode), *born,
                     static_cast<std::uint32_t>(nanoseconds)} != identity)
      continue;
    journal.size_ = static_cast<std::uint64_t>(*size);
    // A journal also counts as sealed only at its exact length. For example, size 100 needs 8292
    // bytes.
    journal.sealed_ =
        view[sealAt] == '1' && static_cast<std::uint64_t>(status.st_size) == headerSize + journal.size_;
    return journal;
  }
  return std::nullopt;
}

int Journal::restore(int file) const {
  if (!sealed_) return 0;
  int error = copyBytes(file_.get(), headerSize, file, 0, size_);
  // The truncate drops any tail the new content may have added beyond the old size.
  if (error == 0 && ::ftruncate(file, static_cast<off_t>(size_)) != 0) error = errno;
  if (error == 0) error = syncFile(file);
  return error;
}

int Journal::remove() {
  // A journal already gone counts as removed, and the folder is still synced.
  if (::unlinkat(folder_.get(), name_.c_str(), 0) != 0 && errno != ENOENT) return errno;
  file_.reset();
  return syncFolder(folder_.get(), folderSyncable_);
}

int Journal::openContent() const {
  Descriptor content(::fcntl(file_.get(), F_DUPFD_CLOEXEC, 0));
  // A dup shares its offset with file_, which nothing else reads through.
  if (!content.valid() || ::lseek(content.get(), static_cast<off_t>(headerSize), SEEK_SET) < 0) return -1;
  // The caller owns the returned descriptor.
  return content.release();
}

int recoverKilledSave(int file, const FileIdentity& identity, const FilePlace& place) {
  std::optional<Journal> journal = Journal::find(file, identity, place);
  if (!journal) return 0;
  // The journal is removed only after a successful restore, so a failed one keeps it for the next
  // open.
  if (const int error = journal->restore(file)) return error;
  return journal->remove();
}

}  // namespace files

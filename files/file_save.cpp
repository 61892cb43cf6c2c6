#include "files/file_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

#include "files/carry_over.h"
#include "files/descriptor.h"
#include "files/file_errors.h"
#include "files/file_io.h"
#include "files/file_place.h"
#include "files/journal.h"
#include "files/staging.h"

namespace files {
namespace {

constexpr const char* movedText = "dosya kaydedilirken taşındı, silindi ya da yerine başka bir dosya kondu";
constexpr const char* unconfirmedTail = "Yeni içerik dosyada, ama diske yazıldığı doğrulanamadı.";

bool isNoRoom(int error) {
  return error == ENOSPC || error == EDQUOT;
}

// A write beyond the file size limit fails with EFBIG, as a full disk fails, instead of ending the program
// on SIGXFSZ. A handler the program set stays.
void ignoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
    (void)::signal(SIGXFSZ, SIG_IGN);
}

// Closes a second descriptor of the open file: what close reports (a write the file system could not
// finish) is then known while the save can still be undone. 0 or the errno.
int closeResult(int fd) {
  Descriptor probe(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!probe.valid()) return errno;
  return probe.close() == 0 ? 0 : errno;
}

}  // namespace

struct FileSave::State {
  std::filesystem::path path;
  std::string shownName;
  std::optional<std::uint64_t> size;  // announced, nullopt when the bytes written tell it
  std::uint64_t written = 0;
  SaveWay way = SaveWay::created;
  bool targetExisted = false;  // a regular file was there: the failure messages say it is kept
  bool committed = false;

  Descriptor target;  // the old file as the kernel opened it, locked for the whole save
  struct stat targetStatus {};
  FileIdentity identity;
  FilePlace place;  // the target's real folder and name; for a new file, the folder of the name
  Staging staging;
  std::optional<Journal> journal;  // of a save in place
  bool touched = false;            // the file in place may differ from its old content

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // Also when the save fails while it is being prepared: nothing of it stays.
  ~State() {
    if (!committed && journal && (!touched || journal->restore(target.get()) == 0)) (void)journal->remove();
    // A journal that could not be put back stays, for the next opener of the file to recover from.
  }

  [[noreturn]] void fail(const std::string& reason, int errorCode, const std::string& tail = {}) {
    std::string message = "'" + shownName + "' kaydedilemedi: " + reason + ".";
    if (!tail.empty()) {
      message += " " + tail;
    } else if (targetExisted) {
      message += " Var olan dosya değiştirilmedi.";
    }
    throw EInOutError(message, errorCode);
  }
  [[noreturn]] void fail(int error) { fail(systemErrorText(error), error); }

  // A save in place failed for `reason`: the old content goes back from the journal, then the save fails.
  [[noreturn]] void failInPlace(const std::string& reason, int error) {
    const int restoreError = journal->restore(target.get());
    if (restoreError != 0) {
      journal.reset();  // kept on disk: whoever opens the file next puts the old content back
      fail(reason, error,
           "Dosyanın eski içeriği şimdi geri yazılamadı (" + systemErrorText(restoreError) +
               "); yedeği duruyor ve dosya bir sonraki açılışta eski haline döner.");
    }
    touched = false;
    fail(reason, error);
  }
  [[noreturn]] void failInPlace(int error) { failInPlace(systemErrorText(error), error); }

  // Refuses a folder, a special file (with `specialError`) and a file whose permission bits let no one
  // write it: the bits decide, not only the system, which lets a privileged user write a read-only file.
  void refuseUnwritable(const struct stat& status, int specialError) {
    if (S_ISDIR(status.st_mode)) fail(EISDIR);
    if (!S_ISREG(status.st_mode)) fail("bu adda özel bir dosya var", specialError);
    targetExisted = true;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail("dosya salt okunur", 0);
  }

  // The name could not be opened for reading and writing: says why, as precisely as the name tells.
  [[noreturn]] void refuse(int openError) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) fail(errno);
    refuseUnwritable(status, openError);
    if (openError == EACCES) {
      // Write-only for us: its old content could not be kept to be put back.
      if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) fail("dosya okunamıyor", EACCES);
      fail("dosyaya yazma izni yok", EACCES);
    }
    fail(openError);
  }

  // Checks the file that `target` holds and makes its descriptor blocking again.
  void checkTarget() {
    if (::fstat(target.get(), &targetStatus) != 0) fail(errno);
    refuseUnwritable(targetStatus, 0);
    const int flags = ::fcntl(target.get(), F_GETFL);
    if (flags < 0 || ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);
  }

  // Opens the name (creating a file where a link leads to none when `create`), checks the file and
  // takes its lock, until the name still leads to the file locked. False with errno when it cannot be
  // opened.
  bool openTarget(bool create) {
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
      // Non-blocking, so that a named pipe or a device answers at once (and is refused after fstat),
      // never as a controlling terminal.
      target.reset(
          ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0666));
      if (!target.valid()) return false;
      checkTarget();
      if (const int error = lockFile(target.get(), LOCK_EX)) fail(error);
      if (nameLeadsTo(path, targetStatus)) {
        checkTarget();  // as it is now that no other save can change it
        if (!identify(target.get(), identity)) fail(errno);
        place = locate(target.get(), targetStatus, path);
        // A save of this file killed part-way in place is undone before anything else.
        if (const int error = recoverKilledSave(target.get(), identity, place))
          fail(systemErrorText(error), error, "Yarım kalmış bir önceki kaydın yedeği geri yazılamadı.");
        if (::fstat(target.get(), &targetStatus) != 0) fail(errno);
        return true;
      }
      // Replaced or moved while we waited for its lock: the name leads elsewhere now.
    }
    fail(movedText, EAGAIN);
  }

  // Prepares the replacement through a temporary file; false when it would not keep everything or the
  // disk has no room for a second copy, and then nothing is left behind.
  bool prepareReplacement() {
    if (!place.folder.valid() || targetStatus.st_nlink != 1 ||
        !mayRenameOver(place.folder.get(), targetStatus))
      return false;
    if (!staging.create(place.folder.get(), place.name, 0600)) return false;
    if (!carryOver(target.get(), targetStatus, staging.fd())) {
      staging.discard();
      return false;
    }
    if (const int error = size ? reserve(staging.fd(), *size) : 0) {
      staging.discard();
      if (isNoRoom(error)) return false;
      fail(error);
    }
    way = SaveWay::replaced;
    return true;
  }

  // Keeps the old content in a journal and reserves room for the new one.
  void prepareInPlace(bool besideFirst = true) {
    Journal::Refusal refusal;
    journal = Journal::keep(target.get(), identity, place, static_cast<std::uint64_t>(targetStatus.st_size),
                            besideFirst, refusal);
    if (!journal) {
      if (refusal.nowhere) {
        const std::string state = stateFolder();
        fail(
            "dosya yerinde yazılmalı, ama eski içeriğinin yedeği için yazılabilir bir yer yok (ne dosyanın "
            "klasörü ne de " +
                (state.empty() ? std::string("durum klasörü") : state) + ")",
            refusal.error);
      }
      fail(refusal.error);
    }
    bool extended = false;
    const int error = size ? reserveKeepingSize(target.get(), *size, extended) : 0;
    touched = extended;
    if (isNoRoom(error) && journal->beside() && besideFirst) {
      // The journal took the room the new content needs: the state folder may have room for it.
      if (journal->remove() == 0) {
        journal.reset();
        return prepareInPlace(false);
      }
    }
    if (error != 0) failInPlace(error);
    way = SaveWay::inPlace;
  }

  void prepareNew() {
    place.name = path.filename().string();
    if (place.name.empty() || place.name == "." || place.name == "..") fail(EISDIR);
    const std::filesystem::path parent = path.parent_path();
    place.folder = openFolder(parent.empty() ? "." : parent.string(), place.folderSyncable);
    if (!place.folder.valid()) fail(errno);
    removeLeftoverTemporaries(place.folder.get(), place.name);
    // Created as a plain write creates a file: 0666 less the umask, and the folder's default ACL.
    if (!staging.create(place.folder.get(), place.name, 0666)) {
      const int error = errno;
      fail(error == EACCES ? "klasöre yazma izni yok" : systemErrorText(error), error);
    }
    if (const int error = size ? reserve(staging.fd(), *size) : 0) fail(error);
    way = SaveWay::created;
  }

  void writeInPlace(std::string_view bytes, std::uint64_t offset) {
    touched = true;
    if (const int error = writeAllAt(target.get(), bytes, offset)) failInPlace(error);
  }

  // The new content is written in place: it is put on disk, checked to be under the name still, and only
  // then is the journal given up.
  SaveWay commitInPlace() {
    if (::ftruncate(target.get(), static_cast<off_t>(written)) != 0) failInPlace(errno);
    if (const int error = syncFile(target.get())) failInPlace(error);
    if (!nameLeadsTo(path, targetStatus)) failInPlace(movedText, ENOENT);
    if (const int error = closeResult(target.get())) failInPlace(error);
    committed = true;
    way = SaveWay::inPlace;
    const int error = journal->remove();
    journal.reset();
    if (error != 0) fail(systemErrorText(error), error, unconfirmedTail);
    return way;
  }

  // The complete new content lies in the temporary file but cannot take the name: it is copied into the
  // file that the name leads to, in place.
  SaveWay copyTemporaryInPlace() {
    if (!target.valid()) {
      // The name appeared meanwhile, or is a link to a file that does not exist yet: open it as the
      // kernel resolves it, creating the link's file as a plain write would.
      if (!openTarget(true)) refuse(errno);
    }
    prepareInPlace();
    touched = true;
    if (const int error = copyBytes(staging.heldFd(), 0, target.get(), 0, written)) failInPlace(error);
    const SaveWay result = commitInPlace();
    staging.discard();
    return result;
  }

  // Puts the new file in the old one's place in one step, and makes sure it was the old file it replaced.
  SaveWay replace() {
    const int folder = place.folder.get();
    const std::string temporary = staging.temporaryName();
    if (::renameat2(folder, temporary.c_str(), folder, place.name.c_str(), RENAME_EXCHANGE) != 0) {
      const int error = errno;
      if (error == ENOENT) fail(movedText, error);
      if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
        if (error == EACCES || error == EPERM) return copyTemporaryInPlace();  // a rule we could not foresee
        fail(error);
      }
      // A file system that cannot exchange: checked, then renamed over.
      struct stat there {};
      if (::fstatat(folder, place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
          there.st_ino != targetStatus.st_ino || there.st_dev != targetStatus.st_dev)
        fail(movedText, ENOENT);
      if (::renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0) {
        if (errno == EACCES || errno == EPERM) return copyTemporaryInPlace();
        fail(errno);
      }
      staging.release();
      return way;
    }
    struct stat previous {};
    if (::fstatat(folder, temporary.c_str(), &previous, AT_SYMLINK_NOFOLLOW) != 0 ||
        previous.st_ino != targetStatus.st_ino || previous.st_dev != targetStatus.st_dev) {
      // Not the file we locked: someone put another one under the name. It goes back.
      if (::renameat2(folder, temporary.c_str(), folder, place.name.c_str(), RENAME_EXCHANGE) != 0) {
        staging.release();
        fail(movedText, ENOENT,
             "Adın altındaki dosya kaydedilen içerikle yer değiştirdi ve geri konamadı; önceki dosya '" +
                 temporary + "' adında duruyor.");
      }
      fail(movedText, ENOENT);
    }
    staging.release();
    (void)::unlinkat(folder, temporary.c_str(), 0);  // the old file, which the new one replaced
    return way;
  }

  // A write or fsync of the temporary file failed with `error`.
  [[noreturn]] void failReplacement(int error) {
    if (!size && way == SaveWay::replaced && isNoRoom(error)) {
      staging.discard();
      throw NoRoomForACopy{};
    }
    fail(error);
  }

  SaveWay commitThroughTemporary() {
    if (const int error = syncFile(staging.fd())) failReplacement(error);
    if (const int error = staging.closeWritten()) fail(error);
    if (way == SaveWay::replaced) {
      replace();
      if (way == SaveWay::inPlace) return way;
    } else if (renameNoReplace(place.folder.get(), staging.temporaryName(), place.name) != 0) {
      if (errno != EEXIST) fail(errno);
      return copyTemporaryInPlace();
    } else {
      staging.release();
    }
    committed = true;
    // The new name on disk too: until then a power loss may still show the old file.
    if (const int error = syncFolder(place.folder.get(), place.folderSyncable))
      fail(systemErrorText(error), error, unconfirmedTail);
    return way;
  }
};

FileSave::FileSave(const std::filesystem::path& path, std::string shownName, std::uint64_t size)
    : FileSave(path, std::move(shownName), std::optional<std::uint64_t>(size)) {}

FileSave::FileSave(const std::filesystem::path& path, std::string shownName)
    : FileSave(path, std::move(shownName), std::optional<std::uint64_t>()) {}

FileSave::FileSave(const std::filesystem::path& path, std::string shownName,
                   std::optional<std::uint64_t> size)
    : state_(std::make_unique<State>()) {
  ignoreFileSizeSignal();
  State& s = *state_;
  s.path = path;
  s.shownName = std::move(shownName);
  s.size = size;
  if (s.openTarget(false)) {
    if (s.place.folder.valid()) removeLeftoverTemporaries(s.place.folder.get(), s.place.name);
    if (!s.prepareReplacement()) s.prepareInPlace();
  } else if (errno == ENOENT) {
    s.prepareNew();
  } else {
    s.refuse(errno);
  }
}

FileSave::~FileSave() = default;

void FileSave::write(std::string_view bytes) {
  State& s = *state_;
  if (s.committed || (s.size && bytes.size() > *s.size - s.written))
    throw std::logic_error("FileSave: more bytes than announced");
  if (s.way == SaveWay::inPlace) {
    s.writeInPlace(bytes, s.written);
  } else if (const int error = writeAllAt(s.staging.fd(), bytes, s.written)) {
    s.failReplacement(error);
  }
  s.written += bytes.size();
}

SaveWay FileSave::commit() {
  State& s = *state_;
  if (s.committed || (s.size && s.written != *s.size))
    throw std::logic_error("FileSave: fewer bytes than announced");
  return s.way == SaveWay::inPlace ? s.commitInPlace() : s.commitThroughTemporary();
}

void FileSave::restartInPlace() {
  State& s = *state_;
  if (s.committed || s.staging.exists() || s.way != SaveWay::replaced)
    throw std::logic_error("FileSave: no replacement to restart in place");
  s.written = 0;
  // The disk had no room for a copy: the journal goes to the state folder if it can, leaving the room
  // there is to the new content.
  s.prepareInPlace(false);
}

SaveWay saveFile(const std::filesystem::path& path, const std::string& shownName, std::string_view content) {
  FileSave file(path, shownName, content.size());
  file.write(content);
  return file.commit();
}

SaveWay saveFile(const std::filesystem::path& path, const std::string& shownName,
                 const std::function<void(const ContentWriter& write)>& produce) {
  FileSave file(path, shownName);
  const ContentWriter write = [&file](std::string_view piece) { file.write(piece); };
  try {
    produce(write);
    return file.commit();
  } catch (const FileSave::NoRoomForACopy&) {
    file.restartInPlace();
  }
  produce(write);
  return file.commit();
}

}  // namespace files

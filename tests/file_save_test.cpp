// Saving a file as a careful user keeps it: which way each kind of file is saved, that the file keeps its
// links, owner, mode and attributes, that a full disk, a failed write or a killed save never leaves a lost
// or cut-off file, that links are followed with the kernel's protections and special files refused at once.
#include "files/file_save.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/file_errors.h"
#include "files/file_read.h"
#include "tests/console_scratch_dir.h"
#include "tests/file_faults.h"

namespace fs = std::filesystem;
using file_faults::AsNobody;
using file_faults::describe;
using file_faults::Description;
using files::SaveWay;

// ---- an injected write failure -------------------------------------------------------------------------

namespace {
std::atomic<ino_t> failingInode{0};  // writes to this file fail once they reach failingOffset
std::atomic<std::uint64_t> failingOffset{0};
}  // namespace

// The file library writes with pwrite: a write to the armed file that reaches the offset fails once, with
// EIO, after the bytes before the offset were written, as a disk that fails part-way does.
extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  const ino_t inode = failingInode.load();
  if (inode != 0) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_ino == inode) {
      const auto limit = static_cast<off_t>(failingOffset.load());
      if (offset >= limit) {
        failingInode = 0;
        errno = EIO;
        return -1;
      }
      count = std::min<size_t>(count, static_cast<size_t>(limit - offset));
    }
  }
  return ::syscall(SYS_pwrite64, fd, buffer, count, offset);
}

namespace {

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::string repeated(const std::string& text, std::size_t times) {
  std::string bytes;
  bytes.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) bytes += text;
  return bytes;
}

// Compares file contents without printing them: a difference is told by sizes and its first byte.
testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  const std::size_t common = std::min(actual.size(), expected.size());
  const auto difference =
      std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common), expected.begin());
  return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                     << " were expected; the first difference at byte "
                                     << (difference.first - actual.begin());
}

// Saves `content` and returns the way, or fails the test with the error.
SaveWay save(const fs::path& path, const std::string& content) {
  return files::saveFile(path, path.filename().string(), content);
}

// The message of a save that fails; empty when it succeeds.
std::string failure(const fs::path& path, const std::string& content) {
  try {
    files::saveFile(path, path.filename().string(), content);
  } catch (const EInOutError& error) {
    return error.what();
  }
  return "";
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Sets XDG_STATE_HOME to a scratch folder for as long as it lives.
class StateFolder {
 public:
  StateFolder() { ::setenv("XDG_STATE_HOME", dir_.path().c_str(), 1); }
  StateFolder(const StateFolder&) = delete;
  StateFolder& operator=(const StateFolder&) = delete;
  ~StateFolder() { ::unsetenv("XDG_STATE_HOME"); }
  fs::path journals() const { return dir_.path() / "calvora"; }
  const fs::path& path() const { return dir_.path(); }

 private:
  ScratchDir dir_;
};

const std::string oldContent = "1\t2\t3\t4\n";
const std::string newContent = "5\t6\t7\t8\n9\t10\t11\t12\n";

// ---- which way, and what the file keeps ------------------------------------------------------------------

struct WayCase {
  const char* name;
  bool asNobody;
  // Makes the folder "d" (and whatever else) in the scratch folder, with the file "d/hizlist.txt" and
  // returns the name the save is given.
  std::function<fs::path(const fs::path& scratch)> prepare;
  SaveWay way;
};

fs::path plainFolder(const fs::path& scratch, fs::perms perms = fs::perms(0755)) {
  fs::create_directory(scratch / "d");
  fs::permissions(scratch / "d", perms);
  std::ofstream(scratch / "d/hizlist.txt") << oldContent;
  return scratch / "d/hizlist.txt";
}

// Each save leaves the new content under the name and the file as it was in every other respect: the same
// owner, group, mode, links and extended attributes (and, in place, the same file).
TEST(FileSave, EachKindOfFileKeepsWhatItHas) {
  using file_faults::nobody;
  using file_faults::nogroup;
  const WayCase cases[] = {
      {"a file with mode, attribute and ACL", false,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch);
         fs::permissions(file, fs::perms(0640));
         EXPECT_TRUE(file_faults::setAttribute(file, "user.not", "saklanır"));
         EXPECT_TRUE(
             file_faults::setAttribute(file, "system.posix_acl_access", file_faults::aclLettingRead(nobody)));
         return file;
       },
       SaveWay::replaced},
      {"a file without ACL in a folder whose default ACL a new file would get", false,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch);
         EXPECT_TRUE(file_faults::setAttribute(scratch / "d", "system.posix_acl_default",
                                               file_faults::aclLettingRead(nobody)));
         return file;
       },
       SaveWay::replaced},
      {"a second hard link", false,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch);
         fs::create_hard_link(file, scratch / "d/ikinci.txt");
         return file;
       },
       SaveWay::inPlace},
      {"a symbolic link to a file in another folder", false,
       [](const fs::path& scratch) {
         plainFolder(scratch);
         fs::create_directory(scratch / "link");
         fs::create_symlink("../d/hizlist.txt", scratch / "link/hizlist.txt");
         return scratch / "link/hizlist.txt";
       },
       SaveWay::replaced},
      {"root's 0666 file saved by another user", true,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch, fs::perms(0777));
         fs::permissions(file, fs::perms(0666));
         return file;
       },
       SaveWay::inPlace},
      {"a writable file in a folder the user may not write", true,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch, fs::perms(0755));
         fs::permissions(file, fs::perms(0666));
         return file;
       },
       SaveWay::inPlace},
      {"another user's file in a sticky world-writable folder", true,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch, fs::perms(01777));
         fs::permissions(file, fs::perms(0666));
         return file;
       },
       SaveWay::inPlace},
      {"the user's own file in a sticky world-writable folder", true,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch, fs::perms(01777));
         file_faults::setOwner(file, nobody, nogroup);
         return file;
       },
       SaveWay::replaced},
      {"the user's own file of a group the user is not in", true,
       [](const fs::path& scratch) {
         const fs::path file = plainFolder(scratch, fs::perms(0777));
         file_faults::setOwner(file, nobody, 0);
         fs::permissions(file, fs::perms(0664));
         return file;
       },
       SaveWay::inPlace},
  };
  const StateFolder state;
  fs::permissions(state.path(), fs::perms(0777));  // the state folder of whoever saves
  for (const WayCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asNobody && !AsNobody::canSwitch()) {
      ADD_FAILURE() << "needs root to act as another user";  // CI runs as root
      continue;
    }
    const ScratchDir scratch;
    fs::permissions(scratch.path(), fs::perms(0755));
    const fs::path name = c.prepare(scratch.path());
    const Description before = describe(name);
    const std::set<std::string> folder = entries(scratch.path() / "d");
    SaveWay way{};
    {
      std::optional<AsNobody> user;
      if (c.asNobody) {
        user.emplace();
        ASSERT_TRUE(user->ok());
      }
      way = save(name, newContent);
    }
    EXPECT_EQ(way, c.way);
    EXPECT_EQ(scratch.read(fs::relative(name, scratch.path()).string()), newContent);
    const Description after = describe(name);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.attributes, before.attributes);
    if (c.way == SaveWay::inPlace) {
      EXPECT_EQ(after.inode, before.inode) << "the same file";
    }
    EXPECT_EQ(entries(scratch.path() / "d"), folder) << "no temporary file left";
    if (fs::exists(scratch.path() / "link")) {
      EXPECT_TRUE(fs::is_symlink(scratch.path() / "link/hizlist.txt"));
    }
    if (fs::exists(scratch.path() / "d/ikinci.txt")) {
      EXPECT_EQ(scratch.read("d/ikinci.txt"), newContent);
    }
  }
}

TEST(FileSave, NewFileIsCreatedAsAPlainWriteCreatesIt) {
  const ScratchDir scratch;
  EXPECT_EQ(save(scratch.path() / "hizlist.txt", newContent), SaveWay::created);
  EXPECT_EQ(scratch.read("hizlist.txt"), newContent);
  EXPECT_EQ(describe(scratch.path() / "hizlist.txt").mode, 0666 & ~currentUmask());
  EXPECT_EQ(entries(scratch.path()), std::set<std::string>{"hizlist.txt"});

  // A link to a file that does not exist yet: the file is made where the link points, and the link stays.
  fs::create_directory(scratch.path() / "d");
  fs::create_symlink("d/yeni.txt", scratch.path() / "bag.txt");
  save(scratch.path() / "bag.txt", newContent);
  EXPECT_TRUE(fs::is_symlink(scratch.path() / "bag.txt"));
  EXPECT_EQ(scratch.read("d/yeni.txt"), newContent);
  EXPECT_EQ(entries(scratch.path() / "d"), std::set<std::string>{"yeni.txt"});
}

// ---- the kernel's link protection, special files ---------------------------------------------------------

// Another user plants a link in a sticky world-writable folder: the kernel (fs.protected_symlinks) refuses
// to follow it for anyone else, root included, so the file it points to stays as it is.
TEST(FileSave, LinkPlantedInAStickyFolderIsNotFollowed) {
  if (!AsNobody::canSwitch()) GTEST_SKIP() << "needs root";
  const file_faults::KernelSetting protection("/proc/sys/fs/protected_symlinks", "1");
  if (!protection.ok()) GTEST_SKIP() << "fs.protected_symlinks cannot be switched on here";
  const ScratchDir scratch;
  fs::permissions(scratch.path(), fs::perms(0755));
  fs::create_directory(scratch.path() / "tmp");
  fs::permissions(scratch.path() / "tmp", fs::perms(01777));
  scratch.write("korunan.txt", oldContent);
  {
    AsNobody user;
    ASSERT_TRUE(user.ok());
    fs::create_symlink(scratch.path() / "korunan.txt", scratch.path() / "tmp/hizlist.txt");
  }
  const std::string message = failure(scratch.path() / "tmp/hizlist.txt", newContent);
  EXPECT_EQ(message, "'hizlist.txt' kaydedilemedi: erişim izni yok.");
  EXPECT_EQ(scratch.read("korunan.txt"), oldContent);
  EXPECT_TRUE(fs::is_symlink(scratch.path() / "tmp/hizlist.txt"));
}

// Whatever is not a regular file is refused at once, without waiting for a reader or writing to a device.
TEST(FileSave, SpecialFilesAreRefusedWithoutWaiting) {
  const ScratchDir scratch;
  ASSERT_EQ(::mkfifo((scratch.path() / "boru").c_str(), 0666), 0);
  fs::create_symlink("/dev/zero", scratch.path() / "sifir");
  fs::create_symlink("/dev/null", scratch.path() / "bos");
  for (const std::string name : {"boru", "sifir", "bos"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failure(scratch.path() / name, newContent),
              std::string("'").append(name).append("' kaydedilemedi: bu adda özel bir dosya var."))
        << name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;
    // A reader refuses them as files that cannot be opened.
    bool consumed = false;
    EXPECT_FALSE(files::readFileInPieces(scratch.path() / name, name, [&](std::string_view) {
      consumed = true;
      return true;
    })) << name;
    EXPECT_FALSE(consumed) << name;
    EXPECT_FALSE(files::FileInput(scratch.path() / name).isOpen()) << name;
  }
  EXPECT_TRUE(fs::is_fifo(scratch.path() / "boru"));
}

// ---- full disk, failed writes ----------------------------------------------------------------------------

// On a small disk a save that needs room for two copies is made in place; one that does not fit at all
// fails before anything is written. The old file is never cut off.
TEST(FileSave, FullDiskSavesInPlaceOrKeepsTheOldFile) {
  const StateFolder state;  // the journal, which the small disk has no room for, goes there
  const ScratchDir scratch;
  const file_faults::SmallDisk disk(scratch.path(), 1024);
  if (!disk.ok()) GTEST_SKIP() << "the kernel does not let us mount a tmpfs";
  const fs::path file = scratch.path() / "hizlist.txt";
  scratch.write("hizlist.txt", repeated("111111\t2\t3\t4\n", 37'000));  // 481,000 bytes

  const std::string fits = repeated("55555\t6\t7\t8\n", 50'000);  // 600,000: both copies would not fit
  EXPECT_EQ(save(file, fits), SaveWay::inPlace);
  EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), fits));
  // The size not announced: the copy is begun, runs out of room, and the content is written again in place.
  const std::string alsoFits = repeated("66666\t7\t8\t9\n", 50'000);
  int produced = 0;
  EXPECT_EQ(files::saveFile(file, "hizlist.txt",
                            [&](const files::ContentWriter& write) {
                              ++produced;
                              for (std::size_t at = 0; at < alsoFits.size(); at += 4096)
                                write(std::string_view(alsoFits).substr(at, 4096));
                            }),
            SaveWay::inPlace);
  EXPECT_EQ(produced, 2);
  EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), alsoFits));
  EXPECT_EQ(entries(scratch.path()), std::set<std::string>{"hizlist.txt"});
  const std::string fitsNow = alsoFits;

  const std::string tooLarge = repeated("99\t9\t9\t9\n", 140'000);  // 1,260,000 bytes
  EXPECT_EQ(failure(file, tooLarge),
            "'hizlist.txt' kaydedilemedi: diskte yer kalmadı. Var olan dosya değiştirilmedi.");
  EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), fitsNow));
  EXPECT_EQ(entries(scratch.path()), std::set<std::string>{"hizlist.txt"});

  fs::remove(file);
  EXPECT_EQ(failure(file, tooLarge), "'hizlist.txt' kaydedilemedi: diskte yer kalmadı.");
  EXPECT_TRUE(entries(scratch.path()).empty()) << "nothing left of a new file that did not fit";
}

// A write in place that fails part-way puts the old content back.
TEST(FileSave, FailedWriteInPlacePutsTheOldContentBack) {
  const ScratchDir scratch;
  const fs::path file = scratch.path() / "hizlist.txt";
  const std::string old = repeated("1\t2\t3\t4\n", 10'000);
  scratch.write("hizlist.txt", old);
  fs::create_hard_link(file, scratch.path() / "ikinci.txt");  // so it is saved in place
  struct Case {
    const char* name;
    std::string content;
    std::uint64_t failAt;
  };
  for (const Case& c : {Case{"longer", repeated("5\t6\t7\t8\n", 20'000), 100'000},
                        Case{"shorter", repeated("5\t6\t7\t8\n", 3'000), 10'000}}) {
    failingOffset = c.failAt;
    failingInode = describe(file).inode;
    EXPECT_EQ(failure(file, c.content),
              "'hizlist.txt' kaydedilemedi: giriş/çıkış hatası. Var olan dosya değiştirilmedi.")
        << c.name;
    failingInode = 0;
    EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), old)) << c.name;
    EXPECT_TRUE(sameBytes(scratch.read("ikinci.txt"), old)) << c.name;
  }
}

// ---- killed saves ----------------------------------------------------------------------------------------

// Runs `work` in a child process and returns its wait status.
int inChild(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return status;
}

// Saves the first half of `content` and is killed.
void killedHalfway(const fs::path& file, const std::string& content) {
  files::FileSave half(file, "hizlist.txt", content.size());
  half.write(std::string_view(content).substr(0, content.size() / 2));
  ::kill(::getpid(), SIGKILL);
}

// What the next reader reads, through files::readFileInPieces.
std::string readBack(const fs::path& file) {
  std::string text;
  files::readFileInPieces(file, "hizlist.txt", [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

// A save killed half-way leaves, by the way it was saving: the old file whole and a hidden temporary file
// (replacing), no file and a temporary file (creating), or a file half overwritten and the journal of its
// old content beside it (in place), which the next reader puts back. The next save removes the rest.
TEST(FileSave, KilledSaveLeavesWhatTheNextReadOrSavePutsRight) {
  struct Case {
    const char* name;
    bool oldFile;
    bool secondLink;
  };
  const StateFolder state;
  const std::string content = repeated("5\t6\t7\t8\n", 1000);
  const std::string old = repeated("1\t2\t3\t4\n", 2000);
  for (const Case& c :
       {Case{"replacing", true, false}, Case{"creating", false, false}, Case{"in place", true, true}}) {
    SCOPED_TRACE(c.name);
    const ScratchDir scratch;
    const fs::path file = scratch.path() / "hizlist.txt";
    if (c.oldFile) scratch.write("hizlist.txt", old);
    if (c.secondLink) fs::create_hard_link(file, scratch.path() / "ikinci.txt");
    const std::set<std::string> before = entries(scratch.path());

    const int status = inChild([&] { killedHalfway(file, content); });
    ASSERT_TRUE(WIFSIGNALED(status));

    std::set<std::string> left = entries(scratch.path());
    for (const std::string& name : before) left.erase(name);
    ASSERT_EQ(left.size(), 1u);
    const std::string& leftover = *left.begin();
    if (c.secondLink) {
      EXPECT_EQ(leftover, ".hizlist.txt." + std::to_string(describe(file).inode) + ".journal");
      EXPECT_FALSE(sameBytes(scratch.read("hizlist.txt"), old)) << "the save had begun to overwrite it";
      EXPECT_TRUE(sameBytes(readBack(file), old));
      EXPECT_EQ(entries(scratch.path()), before) << "the journal was used up";
      EXPECT_TRUE(sameBytes(scratch.read("ikinci.txt"), old)) << "put back for every link";
    } else {
      EXPECT_TRUE(leftover.starts_with(".hizlist.txt.") && leftover.ends_with(".tmp")) << leftover;
      EXPECT_EQ(fs::exists(file), c.oldFile);
      if (c.oldFile) {
        EXPECT_TRUE(sameBytes(readBack(file), old));
      }
    }
    save(file, newContent);
    std::set<std::string> expected = before;
    expected.insert("hizlist.txt");
    EXPECT_EQ(entries(scratch.path()), expected);
    EXPECT_EQ(scratch.read("hizlist.txt"), newContent);
  }
  EXPECT_FALSE(fs::exists(state.journals())) << "no journal went to the state folder";
}

// Where the file's folder cannot take the journal, it goes to the state folder under the file's path; a
// killed save is put back from there by the console's reader too. Where neither can take it, the save in
// place is refused and the file left as it is.
TEST(FileSave, JournalInTheStateFolder) {
  if (!AsNobody::canSwitch()) GTEST_SKIP() << "needs root to act as another user";
  const StateFolder state;
  fs::permissions(state.path(), fs::perms(0777));
  const ScratchDir scratch;
  fs::permissions(scratch.path(), fs::perms(0755));  // nobody may not write it
  const fs::path file = scratch.path() / "hizlist.txt";
  const std::string old = repeated("1\t2\t3\t4\n", 2000);
  const std::string content = repeated("-5\t6\t7\t8\n", 3000);
  scratch.write("hizlist.txt", old);
  fs::permissions(file, fs::perms(0666));

  const int status = inChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(file_faults::nogroup) != 0 ||
        ::setuid(file_faults::nobody) != 0)
      ::_exit(2);
    killedHalfway(file, content);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(entries(scratch.path()), std::set<std::string>{"hizlist.txt"});
  ASSERT_TRUE(fs::exists(state.journals()));
  const std::set<std::string> journals = entries(state.journals());
  ASSERT_EQ(journals.size(), 1u);
  const Description file0 = describe(file);
  EXPECT_TRUE(journals.begin()->find("%2Fhizlist.txt." + std::to_string(file0.device) + "." +
                                     std::to_string(file0.inode) + ".journal") != std::string::npos)
      << *journals.begin();
  EXPECT_FALSE(sameBytes(scratch.read("hizlist.txt"), old));
  {
    // The same user reads next, as the console does.
    AsNobody user;
    ASSERT_TRUE(user.ok());
    files::FileInput input(file);
    ASSERT_TRUE(input.isOpen());
    std::ostringstream text;
    text << &input;
    EXPECT_TRUE(sameBytes(text.str(), old));
  }
  EXPECT_TRUE(entries(state.journals()).empty());
  EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), old));

  // A state folder nobody may write either.
  fs::permissions(state.path(), fs::perms(0755));
  fs::remove(state.journals());
  std::string message;
  {
    AsNobody user;
    ASSERT_TRUE(user.ok());
    message = failure(file, content);
  }
  EXPECT_EQ(
      message,
      "'hizlist.txt' kaydedilemedi: dosya yerinde yazılmalı, ama eski içeriğinin yedeği için yazılabilir "
      "bir yer yok (ne dosyanın klasörü ne de " +
          state.journals().string() + "). Var olan dosya değiştirilmedi.");
  EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), old));
}

// A journal is trusted only when it is ours, root's or the file owner's and no one else may write it: in a
// sticky world-writable folder another user could otherwise plant one that "puts back" a content of their
// choosing into our file the next time we read it.
TEST(FileSave, JournalPlantedByAnotherUserIsNotTrusted) {
  if (!AsNobody::canSwitch()) GTEST_SKIP() << "needs root to act as another user";
  const StateFolder state;
  const ScratchDir scratch;
  fs::permissions(scratch.path(), fs::perms(01777));
  const fs::path file = scratch.path() / "hizlist.txt";
  scratch.write("hizlist.txt", oldContent);
  struct statx born {};
  ASSERT_EQ(::statx(AT_FDCWD, file.c_str(), 0, STATX_INO | STATX_BTIME, &born), 0);
  const Description owner = describe(file);
  std::string planted = "calvora journal 1\nsealed 1\ndevice " + std::to_string(owner.device) + "\ninode " +
                        std::to_string(owner.inode) + "\nborn " + std::to_string(born.stx_btime.tv_sec) +
                        "." + std::to_string(born.stx_btime.tv_nsec) + "\nsize " +
                        std::to_string(newContent.size()) + "\npath " + file.string() + "\n";
  planted.resize(8192, '\0');
  planted += newContent;
  const std::string name = ".hizlist.txt." + std::to_string(owner.inode) + ".journal";
  for (const bool byNobody : {true, false}) {
    SCOPED_TRACE(byNobody ? "planted by another user" : "root's own, for the control");
    {
      std::optional<AsNobody> user;
      if (byNobody) {
        user.emplace();
        ASSERT_TRUE(user->ok());
      }
      scratch.write(name, planted);
      fs::permissions(scratch.path() / name, fs::perms(0600));
    }
    EXPECT_EQ(readBack(file), byNobody ? oldContent : newContent);
    fs::remove(scratch.path() / name);
    scratch.write("hizlist.txt", oldContent);
  }
}

// Only temporary files of this file's saves that no save holds locked are removed, whatever the process
// number in their name says: a save in another pid namespace has a number that means nothing here.
TEST(FileSave, RemovesOnlyTheLeftoversNoSaveHolds) {
  const ScratchDir scratch;
  const std::string live = std::to_string(::getpid());
  const std::string dead = "999999999";
  struct Planted {
    std::string name;
    bool held;
    bool removed;
  };
  const Planted planted[] = {
      {".hizlist.txt." + dead + ".0.tmp", false, true},
      {".hizlist.txt." + live + ".17.tmp", false, true},  // its process runs, but no save holds it
      {".hizlist.txt." + dead + ".3.tmp", true, false},   // held by a save whose number means nothing here
      {".baska.txt." + dead + ".0.tmp", false, false},    // another file's
      {".hizlist.txt." + dead + ".tmp", false, false},    // not a name a save gives
      {".hizlist.txt.x" + dead + ".0.tmp", false, false},
      {"hizlist.txt." + dead + ".0.tmp", false, false},
  };
  std::vector<int> held;
  for (const Planted& p : planted) {
    scratch.write(p.name, "eski");
    if (p.held) {
      held.push_back(::open((scratch.path() / p.name).c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
    }
  }
  fs::create_symlink("/etc/hostname", scratch.path() / (".hizlist.txt." + dead + ".1.tmp"));

  save(scratch.path() / "hizlist.txt", newContent);
  for (const Planted& p : planted) EXPECT_EQ(fs::exists(scratch.path() / p.name), !p.removed) << p.name;
  EXPECT_TRUE(fs::is_symlink(scratch.path() / (".hizlist.txt." + dead + ".1.tmp")))
      << "a link is no leftover";
  for (const int fd : held) ::close(fd);
}

// ---- saves at once, a name that moves, a size limit -----------------------------------------------------

// Four processes save their own table ten times each into one file, while a fifth reads it again and again:
// every save says done, every read gives one table whole, and the file ends as one of them.
TEST(FileSave, SavesAtOnceAreOneAfterAnother) {
  const StateFolder state;
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "replaced");
    const ScratchDir scratch;
    const fs::path file = scratch.path() / "hizlist.txt";
    std::vector<std::string> tables;
    for (int i = 0; i < 4; ++i)
      tables.push_back(repeated(std::to_string(i + 1) + "\t0\t0\t0\n", 30'000 + 7 * i));
    scratch.write("hizlist.txt", tables[0]);
    if (inPlace) fs::create_hard_link(file, scratch.path() / "ikinci.txt");
    std::vector<pid_t> savers;
    for (int i = 0; i < 4; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        try {
          for (int round = 0; round < 10; ++round) files::saveFile(file, "hizlist.txt", tables[i]);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      savers.push_back(child);
    }
    const pid_t reader = ::fork();
    if (reader == 0) {
      for (int round = 0; round < 40; ++round) {
        const std::string text = readBack(file);
        if (std::find(tables.begin(), tables.end(), text) == tables.end()) ::_exit(1);
      }
      ::_exit(0);
    }
    for (const pid_t saver : savers) {
      int status = 0;
      ASSERT_EQ(::waitpid(saver, &status, 0), saver);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a read gave no whole table";
    const std::string last = scratch.read("hizlist.txt");
    EXPECT_NE(std::find(tables.begin(), tables.end(), last), tables.end()) << last.size() << " bytes";
    std::set<std::string> expected{"hizlist.txt"};
    if (inPlace) expected.insert("ikinci.txt");
    EXPECT_EQ(entries(scratch.path()), expected);
  }
}

// The name is moved away, deleted or given to another file while a save runs: the save fails, the file it
// was saving keeps its old content wherever it went, and the other file under the name stays as it is.
TEST(FileSave, NameThatMovesDuringTheSaveFailsTheSave) {
  const StateFolder state;
  const std::string old = repeated("1\t2\t3\t4\n", 2000);
  const std::string content = repeated("5\t6\t7\t8\n", 3000);
  const std::string other = "9\t9\t9\t9\n";
  const std::string moved =
      "'hizlist.txt' kaydedilemedi: dosya kaydedilirken taşındı, silindi ya da yerine başka bir dosya kondu. "
      "Var olan dosya değiştirilmedi.";
  struct Case {
    const char* name;
    bool inPlace;
    std::function<void(const fs::path& folder)> act;
    const char* movedTo;  // where the saved file is afterwards, if anywhere
    bool otherUnderTheName;
  };
  const Case cases[] = {
      {"moved away, in place", true,
       [](const fs::path& d) { fs::rename(d / "hizlist.txt", d / "tasindi.txt"); }, "tasindi.txt", false},
      {"moved away, replacing", false,
       [](const fs::path& d) { fs::rename(d / "hizlist.txt", d / "tasindi.txt"); }, "tasindi.txt", false},
      {"deleted, in place", true, [](const fs::path& d) { fs::remove(d / "hizlist.txt"); }, "ikinci.txt",
       false},
      {"deleted, replacing", false, [](const fs::path& d) { fs::remove(d / "hizlist.txt"); }, nullptr, false},
      {"another file under the name, in place", true,
       [&other](const fs::path& d) {
         std::ofstream(d / "baska.txt") << other;
         fs::rename(d / "baska.txt", d / "hizlist.txt");
       },
       "ikinci.txt", true},
      {"another file under the name, replacing", false,
       [&other](const fs::path& d) {
         fs::rename(d / "hizlist.txt", d / "tasindi.txt");
         std::ofstream(d / "baska.txt") << other;
         fs::rename(d / "baska.txt", d / "hizlist.txt");
       },
       "tasindi.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir scratch;
    const fs::path file = scratch.path() / "hizlist.txt";
    scratch.write("hizlist.txt", old);
    if (c.inPlace) fs::create_hard_link(file, scratch.path() / "ikinci.txt");
    std::string message;
    try {
      files::FileSave saving(file, "hizlist.txt", content.size());
      saving.write(std::string_view(content).substr(0, 1000));
      c.act(scratch.path());
      saving.write(std::string_view(content).substr(1000));
      saving.commit();
    } catch (const EInOutError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, moved);
    if (c.movedTo != nullptr) {
      EXPECT_TRUE(sameBytes(scratch.read(c.movedTo), old)) << c.movedTo;
    }
    EXPECT_EQ(fs::exists(file), c.otherUnderTheName);
    if (c.otherUnderTheName) {
      EXPECT_EQ(scratch.read("hizlist.txt"), other);
    }
    for (const std::string& name : entries(scratch.path())) {
      EXPECT_FALSE(name.starts_with(".")) << name << " left behind";
    }
  }
}

// Under a file size limit (ulimit -f) a save that would pass it fails as a full disk does, instead of the
// process ending on SIGXFSZ, and the old file stays whole.
TEST(FileSave, FileSizeLimitFailsTheSaveAndNothingElse) {
  const StateFolder state;
  const std::string old = repeated("1\t2\t3\t4\n", 3000);      // 24,000 bytes
  const std::string content = repeated("5\t6\t7\t8\n", 8000);  // 64,000 bytes
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "replaced");
    const ScratchDir scratch;
    const fs::path file = scratch.path() / "hizlist.txt";
    scratch.write("hizlist.txt", old);
    if (inPlace) fs::create_hard_link(file, scratch.path() / "ikinci.txt");
    const int status = inChild([&] {
      ::signal(SIGXFSZ, SIG_DFL);  // as a program starts
      const struct rlimit limit { 50'000, 50'000 };
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
      ::_exit(
          failure(file, content) ==
                  "'hizlist.txt' kaydedilemedi: dosya boyutu sınırı aşıldı. Var olan dosya değiştirilmedi."
              ? 0
              : 1);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(sameBytes(readBack(file), old));
    EXPECT_EQ(entries(scratch.path()).size(), inPlace ? 2u : 1u);
  }
}

}  // namespace

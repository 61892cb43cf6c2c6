// Saving a file as a careful user keeps it: which way each kind of file is saved, that the file keeps its
// links, owner, mode and attributes, that a full disk, a failed write or a killed save never leaves a lost
// or cut-off file, that links are followed with the kernel's protections and special files refused at once.
#include "files/file_save.h"

#include <gtest/gtest.h>
#include <signal.h>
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
#include <string>
#include <thread>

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
  const ScratchDir scratch;
  const file_faults::SmallDisk disk(scratch.path(), 1024);
  if (!disk.ok()) GTEST_SKIP() << "the kernel does not let us mount a tmpfs";
  const fs::path file = scratch.path() / "hizlist.txt";
  scratch.write("hizlist.txt", repeated("111111\t2\t3\t4\n", 37'000));  // 481,000 bytes

  const std::string fits = repeated("55555\t6\t7\t8\n", 50'000);  // 600,000: both copies would not fit
  EXPECT_EQ(save(file, fits), SaveWay::inPlace);
  EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), fits));

  const std::string tooLarge = repeated("99\t9\t9\t9\n", 140'000);  // 1,260,000 bytes
  EXPECT_EQ(failure(file, tooLarge),
            "'hizlist.txt' kaydedilemedi: diskte yer kalmadı. Var olan dosya değiştirilmedi.");
  EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), fits));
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

// A save killed half-way leaves, by the way it was saving: the old file whole and a hidden temporary file
// (replacing), no file and a temporary file (creating), or the new bytes written so far over the old
// ones (in place). The next save removes the temporary file.
TEST(FileSave, KilledSaveLeavesWhatTheNextSaveCleansUp) {
  struct Case {
    const char* name;
    bool oldFile;
    bool secondLink;
  };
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

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      files::FileSave half(file, "hizlist.txt", content.size());
      half.write(std::string_view(content).substr(0, content.size() / 2));
      ::kill(::getpid(), SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::set<std::string> left = entries(scratch.path());
    for (const std::string& name : before) left.erase(name);
    if (c.secondLink) {
      EXPECT_TRUE(left.empty());
      EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"),
                            content.substr(0, content.size() / 2) + old.substr(content.size() / 2)));
    } else {
      ASSERT_EQ(left.size(), 1u);
      const std::string prefix = ".hizlist.txt." + std::to_string(child) + ".";
      EXPECT_TRUE(left.begin()->starts_with(prefix) && left.begin()->ends_with(".tmp")) << *left.begin();
      EXPECT_EQ(fs::exists(file), c.oldFile);
      if (c.oldFile) {
        EXPECT_TRUE(sameBytes(scratch.read("hizlist.txt"), old));
      }
    }
    save(file, newContent);
    std::set<std::string> expected = before;
    expected.insert("hizlist.txt");
    EXPECT_EQ(entries(scratch.path()), expected);
    EXPECT_EQ(scratch.read("hizlist.txt"), newContent);
  }
}

// Only temporary files of this file's saves whose process has ended, or that are older than the process
// that has their number now, are removed.
TEST(FileSave, RemovesOnlyTheLeftoversOfEndedSaves) {
  const ScratchDir scratch;
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const std::string dead = std::to_string(ended);
  const std::string live = std::to_string(::getppid());
  struct Planted {
    std::string name;
    bool removed;
  };
  const Planted planted[] = {
      {".hizlist.txt." + dead + ".0.tmp", true},
      {".hizlist.txt." + dead + ".17.tmp", true},
      {".hizlist.txt." + live + ".3.tmp", false},  // a save that may still be running
      {".hizlist.txt.1.4.tmp", true},              // made before process 1 started (dated below)
      {".baska.txt." + dead + ".0.tmp", false},    // another file's
      {".hizlist.txt." + dead + ".tmp", false},    // not a name a save gives
      {".hizlist.txt.x" + dead + ".0.tmp", false},
      {"hizlist.txt." + dead + ".0.tmp", false},
  };
  for (const Planted& p : planted) scratch.write(p.name, "eski");
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};  // 1970
  ASSERT_EQ(::utimensat(AT_FDCWD, (scratch.path() / ".hizlist.txt.1.4.tmp").c_str(), times, 0), 0);
  fs::create_symlink("/etc/hostname", scratch.path() / (".hizlist.txt." + dead + ".1.tmp"));

  save(scratch.path() / "hizlist.txt", newContent);
  for (const Planted& p : planted) EXPECT_EQ(fs::exists(scratch.path() / p.name), !p.removed) << p.name;
  EXPECT_TRUE(fs::is_symlink(scratch.path() / (".hizlist.txt." + dead + ".1.tmp")))
      << "a link is no leftover";
}

}  // namespace

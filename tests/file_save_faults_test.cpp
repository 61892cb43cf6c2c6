// A save that is killed at any step, or whose any system call fails, leaves the old content or the new one
// whole, and says done only when the new content is under the name: each way of saving is run once per
// step with a SIGKILL before that step, and once per system call with that call failing; the next read
// (which puts back what a killed save left) must give one of the two contents whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <string>

#include "files/file_errors.h"
#include "files/file_read.h"
#include "files/file_save.h"
#include "tests/console_scratch_dir.h"
#include "tests/failing_new.h"

namespace fs = std::filesystem;
using files::SaveWay;

// ---- the system calls of a save, counted and made to fail ----------------------------------------------

namespace {

enum class Call { pwrite, copy, fsync, ftruncate, rename, unlink, allocate, fchown, fsetxattr, close };

std::atomic<int> killAtStep{0};    // counts every call down while armed; SIGKILL before the one reaching 0
std::atomic<int> failing{-1};      // the Call that fails, -1 for none
std::atomic<int> failingCount{0};  // counts that call down; the one reaching 0 fails
std::atomic<int> failingError{0};
std::atomic<int> calls[10];  // calls made of each kind while counting

// Called before each system call of the save; true when it is to fail (errno set).
bool step(Call call) {
  if (killAtStep.load() > 0 && --killAtStep == 0) ::kill(::getpid(), SIGKILL);
  ++calls[static_cast<int>(call)];
  if (failing.load() == static_cast<int>(call) && --failingCount == 0) {
    failing = -1;
    errno = failingError.load();
    return true;
  }
  return false;
}

}  // namespace

extern "C" {
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (step(Call::pwrite)) return -1;
  return ::syscall(SYS_pwrite64, fd, buffer, count, offset);
}
ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t count, unsigned flags) {
  if (step(Call::copy)) return -1;
  return ::syscall(SYS_copy_file_range, in, inOffset, out, outOffset, count, flags);
}
int fsync(int fd) {
  if (step(Call::fsync)) return -1;
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
int ftruncate(int fd, off_t size) {
  if (step(Call::ftruncate)) return -1;
  return static_cast<int>(::syscall(SYS_ftruncate, fd, size));
}
int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  if (step(Call::rename)) return -1;
  return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  if (step(Call::rename)) return -1;
  return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}
int unlinkat(int folder, const char* name, int flags) {
  if (step(Call::unlink)) return -1;
  return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
  if (step(Call::allocate)) return -1;
  return static_cast<int>(::syscall(SYS_fallocate, fd, mode, offset, length));
}
int posix_fallocate(int fd, off_t offset, off_t length) {
  if (step(Call::allocate)) return errno;
  return ::syscall(SYS_fallocate, fd, 0, offset, length) == 0 ? 0 : errno;
}
int fchown(int fd, uid_t owner, gid_t group) {
  if (step(Call::fchown)) return -1;
  return static_cast<int>(::syscall(SYS_fchown, fd, owner, group));
}
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (step(Call::fsetxattr)) return -1;
  return static_cast<int>(::syscall(SYS_fsetxattr, fd, name, value, size, flags));
}
// A close that fails has still closed the descriptor, as Linux does.
int close(int fd) {
  const bool fails = step(Call::close);
  const int error = errno;
  const auto result = ::syscall(SYS_close, fd);
  if (fails) {
    errno = error;
    return -1;
  }
  return static_cast<int>(result);
}
}

// ---- memory running short --------------------------------------------------------------------------------

namespace {
std::atomic<long> allocationsLeft{0};  // while above 0, counts allocations down; the one reaching 0 fails
std::atomic<long> allocations{0};      // allocations made
}  // namespace

bool failing_new::failThisAllocation() {
  ++allocations;
  return allocationsLeft.load() > 0 && --allocationsLeft == 0;
}

namespace {

// The descriptors this process has open.
std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

void resetCounts() {
  for (auto& count : calls) count = 0;
}

std::string rows(const char* row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += row;
  return text;
}

const std::string oldContent = rows("1\t2\t3\t4\n", 3000);
const std::string newContent = rows("-55\t66\t-77\t88\n", 2000);

// What the next reader reads: through files::readFileInPieces, which puts back what a killed save left.
std::string readBack(const fs::path& path) {
  std::string text;
  files::readFileInPieces(path, "hizlist.txt", [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

// "old", "new", or what else the file holds, told by its size.
std::string whichTable(const std::string& text) {
  if (text == oldContent) return "old";
  if (text == newContent) return "new";
  return "torn (" + std::to_string(text.size()) + " bytes) " + text.substr(0, 20);
}

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

bool sizeKnown = true;  // saved through FileSave with the size announced, else through the size-less saveFile

// Saves newContent in ten pieces.
SaveWay saveInPieces(const fs::path& path) {
  const std::size_t piece = newContent.size() / 10 + 1;
  const auto produce = [piece](const files::ContentWriter& write) {
    for (std::size_t at = 0; at < newContent.size(); at += piece)
      write(std::string_view(newContent).substr(at, piece));
  };
  if (!sizeKnown) return files::saveFile(path, "hizlist.txt", produce);
  files::FileSave save(path, "hizlist.txt", newContent.size());
  produce([&save](std::string_view bytes) { save.write(bytes); });
  return save.commit();
}

// The kinds of file, each saved one way, with its size announced or not.
struct Way {
  const char* name;
  SaveWay way;
  std::function<void(const ScratchDir&)> prepare;  // makes "hizlist.txt" (and what else) with oldContent
  bool sizeKnown;
};

void oldFile(const ScratchDir& dir) {
  dir.write("hizlist.txt", oldContent);
}
void oldFileWithTwoLinks(const ScratchDir& dir) {
  dir.write("hizlist.txt", oldContent);
  fs::create_hard_link(dir.path() / "hizlist.txt", dir.path() / "ikinci.txt");
}
void noFile(const ScratchDir&) {}

const Way ways[] = {
    {"replaced", SaveWay::replaced, oldFile, true},
    {"in place (a second hard link)", SaveWay::inPlace, oldFileWithTwoLinks, true},
    {"created", SaveWay::created, noFile, true},
    {"replaced, size not announced", SaveWay::replaced, oldFile, false},
    {"in place, size not announced", SaveWay::inPlace, oldFileWithTwoLinks, false},
    {"created, size not announced", SaveWay::created, noFile, false},
};

class FileSaveFaults : public testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_STATE_HOME", (state.path()).c_str(), 1); }
  void TearDown() override {
    killAtStep = 0;
    failing = -1;
    sizeKnown = true;
  }
  ScratchDir state;
};

// ---- killed at every step
// ----------------------------------------------------------------------------------

// For each way, a save is killed before its first system call, then before its second, and so on until a
// save runs to its end: after each kill the next read gives the old content or the new one whole, and the
// next save leaves nothing behind.
TEST_F(FileSaveFaults, KilledAtEveryStepLeavesOneWholeTable) {
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    sizeKnown = way.sizeKnown;
    int kills = 0;
    for (int k = 1;; ++k) {
      const ScratchDir dir;
      way.prepare(dir);
      const fs::path file = dir.path() / "hizlist.txt";
      const std::set<std::string> before = entries(dir.path());
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        killAtStep = k;
        const bool right = saveInPieces(file) == way.way;
        killAtStep = 0;
        ::_exit(right ? 0 : 3);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      if (!WIFSIGNALED(status)) {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save ended with " << status;
        EXPECT_EQ(whichTable(readBack(file)), "new") << "a save that ran to its end";
        break;
      }
      ++kills;
      const std::string table = whichTable(readBack(file));
      const bool created = way.way == SaveWay::created;
      EXPECT_TRUE(table == "new" || (created ? !fs::exists(file) : table == "old"))
          << "killed before step " << k << ": " << table << " " << [&] {
               std::string all;
               for (const auto& e : entries(dir.path())) all += e + " ";
               return all;
             }();
      if (fs::exists(dir.path() / "ikinci.txt")) {
        EXPECT_EQ(whichTable(dir.read("ikinci.txt")), table) << "the other link, after step " << k;
      }
      EXPECT_EQ(whichTable(readBack(file)), table) << "a second read, after step " << k;
      // The next save cleans up what the killed one left.
      const SaveWay again = saveInPieces(file);
      if (way.way != SaveWay::created) {
        EXPECT_EQ(again, way.way) << "after step " << k;
      }
      std::set<std::string> expected = before;
      expected.insert("hizlist.txt");
      EXPECT_EQ(entries(dir.path()), expected) << "after step " << k;
      EXPECT_TRUE(!fs::exists(state.path() / "calvora") || fs::is_empty(state.path() / "calvora"));
    }
    EXPECT_GT(kills, 5) << "a save has more steps than that";
  }
}

// ---- a failing system call
// ----------------------------------------------------------------------------------

// Every call of each kind that a save makes fails once in turn, with EIO (ENOSPC for a reservation, EPERM
// for a change of owner or attribute), and every write and fsync with ENOSPC too: the save either says
// done with the new content under the name, or fails with a message and the old content whole.
TEST_F(FileSaveFaults, EveryFailingCallLeavesOneWholeTable) {
  struct Kind {
    Call call;
    int error;
  };
  const Kind kinds[] = {{Call::pwrite, EIO},      {Call::copy, EIO},      {Call::fsync, EIO},
                        {Call::ftruncate, EIO},   {Call::rename, EIO},    {Call::unlink, EIO},
                        {Call::allocate, ENOSPC}, {Call::fchown, EPERM},  {Call::fsetxattr, EPERM},
                        {Call::close, EIO},       {Call::pwrite, ENOSPC}, {Call::fsync, ENOSPC}};
  for (const Way& way : ways) {
    sizeKnown = way.sizeKnown;
    for (const Kind& kind : kinds) {
      // How many calls of this kind a save makes.
      int made = 0;
      {
        const ScratchDir dir;
        way.prepare(dir);
        resetCounts();
        saveInPieces(dir.path() / "hizlist.txt");
        made = calls[static_cast<int>(kind.call)];
      }
      for (int n = 1; n <= made; ++n) {
        SCOPED_TRACE(std::string(way.name) + ", call kind " + std::to_string(static_cast<int>(kind.call)) +
                     ", call " + std::to_string(n));
        const ScratchDir dir;
        way.prepare(dir);
        const fs::path file = dir.path() / "hizlist.txt";
        std::string message;
        failingError = kind.error;
        failingCount = n;
        failing = static_cast<int>(kind.call);
        try {
          saveInPieces(file);
        } catch (const EInOutError& error) {
          message = error.what();
        }
        failing = -1;
        const std::string table = whichTable(readBack(file));
        if (message.empty()) {
          EXPECT_EQ(table, "new") << "a save said done";
        } else if (message.ends_with("Var olan dosya değiştirilmedi.")) {
          EXPECT_EQ(table, "old") << message;
        } else if (way.way == SaveWay::created && message.find("doğrulanamadı") == std::string::npos) {
          EXPECT_FALSE(fs::exists(file)) << message;
        } else {
          EXPECT_TRUE(table == "old" || table == "new") << message << ": " << table;
        }
        EXPECT_TRUE(message.empty() || message.starts_with("'hizlist.txt' kaydedilemedi: ")) << message;
      }
    }
  }
}

// Memory runs short at each allocation of a save in turn, with leftovers of killed saves in the folder to
// be listed: no descriptor is left open (the folder's listing among them), and the file holds one table
// whole.
TEST_F(FileSaveFaults, MemoryRunningShortLeavesNoDescriptorOpen) {
  for (const Way& way : ways) {
    sizeKnown = way.sizeKnown;
    long made = 0;
    {
      const ScratchDir dir;
      way.prepare(dir);
      allocations = 0;
      saveInPieces(dir.path() / "hizlist.txt");
      made = allocations;
    }
    for (long n = 1; n <= made; ++n) {
      SCOPED_TRACE(std::string(way.name) + ", allocation " + std::to_string(n));
      const ScratchDir dir;
      way.prepare(dir);
      for (int i = 0; i < 3; ++i) dir.write(".hizlist.txt.999999999." + std::to_string(i) + ".tmp", "eski");
      const fs::path file = dir.path() / "hizlist.txt";
      const std::size_t before = openDescriptors();
      bool failed = false;
      allocationsLeft = n;
      try {
        saveInPieces(file);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      allocationsLeft = 0;
      EXPECT_EQ(openDescriptors(), before);
      const std::string table = whichTable(readBack(file));
      if (failed) {
        EXPECT_TRUE(table == "old" || table == "new" || (way.way == SaveWay::created && !fs::exists(file)))
            << table;
      } else {
        EXPECT_EQ(table, "new");
      }
    }
  }
}

// The failures that have a message of their own: the folder's fsync after the new name, a close.
TEST_F(FileSaveFaults, FailuresAfterTheContentIsWrittenAreReported) {
  struct Case {
    const char* name;
    int way;
    Call call;
    int nth;  // the call of that kind that fails, counted from the save's last one backwards when negative
    const char* message;
  };
  const Case cases[] = {
      {"the folder's fsync after the rename", 0, Call::fsync, -1,
       "'hizlist.txt' kaydedilemedi: giriş/çıkış hatası. Yeni içerik dosyada, ama diske yazıldığı "
       "doğrulanamadı."},
      {"the close of the written temporary file", 0, Call::close, 0,
       "'hizlist.txt' kaydedilemedi: giriş/çıkış hatası. Var olan dosya değiştirilmedi."},
      {"the close of the file written in place", 1, Call::close, 0,
       "'hizlist.txt' kaydedilemedi: giriş/çıkış hatası. Var olan dosya değiştirilmedi."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Way& way = ways[c.way];
    sizeKnown = way.sizeKnown;
    int made = 0;
    {
      const ScratchDir dir;
      way.prepare(dir);
      resetCounts();
      saveInPieces(dir.path() / "hizlist.txt");
      made = calls[static_cast<int>(c.call)];
    }
    // The close of the written file is the first close after the last pwrite: found by trying each.
    std::string expectedTable = c.nth < 0 ? "new" : "old";
    bool found = false;
    for (int n = c.nth < 0 ? made + 1 + c.nth : 1; n <= made && !found; ++n) {
      const ScratchDir dir;
      way.prepare(dir);
      const fs::path file = dir.path() / "hizlist.txt";
      failingError = EIO;
      failingCount = n;
      failing = static_cast<int>(c.call);
      std::string message;
      try {
        saveInPieces(file);
      } catch (const EInOutError& error) {
        message = error.what();
      }
      failing = -1;
      if (message == c.message) {
        found = true;
        EXPECT_EQ(whichTable(readBack(file)), expectedTable);
      }
    }
    EXPECT_TRUE(found) << "no failing call of that kind gave the message";
  }
}

}  // namespace

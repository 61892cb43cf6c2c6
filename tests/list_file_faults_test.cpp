// "Dosya yaz", "Dosya oku" and "Listeyi doldur" through the real buttons on a careful user's machine: a
// named pipe or a device under the list file's name, a read that fails part-way, a file with hard links,
// attributes or another owner, a full disk, and memory running short.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "tests/console_scratch_dir.h"
#include "tests/file_faults.h"
#include "tests/window_fixture.h"

namespace fs = std::filesystem;
using file_faults::AsNobody;
using file_faults::describe;
using file_faults::Description;

// ---- an injected read failure --------------------------------------------------------------------------

namespace {
std::atomic<ino_t> failingInode{0};  // reads of this file fail once they reach failingOffset
std::atomic<off_t> failingOffset{0};
}  // namespace

// A read of the armed file delivers its bytes up to the offset, then fails with EIO, as a disk with a bad
// block does.
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  const ino_t inode = failingInode.load();
  if (inode != 0) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_ino == inode) {
      const off_t at = ::lseek(fd, 0, SEEK_CUR);
      const off_t limit = failingOffset.load();
      if (at >= limit) {
        errno = EIO;
        return -1;
      }
      count = std::min<size_t>(count, static_cast<size_t>(limit - at));
    }
  }
  return ::syscall(SYS_read, fd, buffer, count);
}

namespace {

using Lines = std::vector<std::string>;

// The window in a scratch working folder, where "hizlist.txt" is written and read.
class ListFileFaults : public WindowTest {
 protected:
  void SetUp() override {
    // The state folder of whoever saves, where a journal goes that the file's folder cannot take.
    fs::permissions(state.path(), fs::perms(0777));
    ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    previous_ = fs::current_path();
    fs::permissions(dir.path(), fs::perms(0755));  // an ordinary user may look in
    fs::current_path(dir.path());
    WindowTest::SetUp();
  }
  void TearDown() override {
    alarm(0);
    failingInode = 0;
    fs::current_path(previous_);
    ::unsetenv("XDG_STATE_HOME");
  }

  // The click returns within seconds, or the test ends here.
  void clickWithin(TControl* button, unsigned seconds = 20) {
    alarm(seconds);
    click(button);
    alarm(0);
  }

  void fillRows(int rows, std::initializer_list<std::int32_t> values) {
    for (int r = 0; r < rows; ++r) std::copy(values.begin(), values.end(), valueTable()[r]);
  }
  std::size_t lineCount(int column) const { return box(column)->items().count(); }

  ScratchDir dir;
  ScratchDir state;

 private:
  fs::path previous_;
};

// ---- reading -------------------------------------------------------------------------------------------

// A named pipe or a device under the name reads as a file that cannot be opened: at once, the boxes
// cleared, nothing else changed, no message.
TEST_F(ListFileFaults, SpecialFileReadsAsNoFileWithoutWaiting) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"named pipe without a writer", [] { ASSERT_EQ(::mkfifo("hizlist.txt", 0666), 0); }},
      {"link to an endless device", [] { fs::create_symlink("/dev/zero", "hizlist.txt"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("hizlist.txt");
    c.make();
    form->Edit1->setText("55");
    valueTable()[0][0] = -7;
    Application->clearShownErrors();
    clickWithin(form->Button7);
    EXPECT_TRUE(Application->shownErrors().empty());
    EXPECT_EQ(form->Edit1->text(), "55");
    EXPECT_EQ(valueTable()[0][0], -7);
    for (int col = 0; col < table::columns; ++col) EXPECT_EQ(lineCount(col), 0u) << col;
  }
}

// A read that fails part-way leaves the window as a file ending there would, and then says so: Edit1 holds
// the complete rows read, and the boxes the values read.
TEST_F(ListFileFaults, ReadFailingPartWayShowsTheRowsRead) {
  std::string content;
  for (int r = 0; r < 500; ++r) content += std::to_string(r) + "\t" + std::to_string(-r) + "\t7\t8\n";
  dir.write("hizlist.txt", content);
  struct Case {
    const char* name;
    off_t failAt;
  };
  for (const Case& c : {Case{"at the start", 0}, Case{"within the listed rows", 1000},
                        Case{"after the listed rows", static_cast<off_t>(content.size() - 30)}}) {
    SCOPED_TRACE(c.name);
    // The reference: the same file cut where the read fails.
    std::istringstream prefix(content.substr(0, static_cast<std::size_t>(c.failAt)));
    prefix.imbue(std::locale::classic());
    std::vector<std::int32_t> values;
    for (std::int32_t v; prefix >> v;) values.push_back(v);

    for (int r = 0; r < 500; ++r) std::fill_n(valueTable()[r], table::columns, -7);
    form->Edit1->setText("55");
    Application->clearShownErrors();
    failingOffset = c.failAt;
    failingInode = describe("hizlist.txt").inode;
    clickWithin(form->Button7);
    failingInode = 0;

    EXPECT_EQ(Application->shownErrors(), Lines{"'hizlist.txt' okunamadı: giriş/çıkış hatası."});
    EXPECT_EQ(form->Edit1->text(), std::to_string(values.size() / table::columns));
    for (std::size_t k = 0; k < values.size(); ++k)
      ASSERT_EQ(valueTable()[k / 4][k % 4], values[k]) << "value " << k;
    EXPECT_EQ(valueTable()[values.size() / 4][values.size() % 4], -7) << "nothing beyond what was read";
    for (int col = 0; col < table::columns; ++col) {
      Lines expected;
      for (std::size_t k = static_cast<std::size_t>(col); k < std::min<std::size_t>(values.size(), 1200);
           k += 4)
        expected.push_back(std::to_string(k) + " : " + std::to_string(values[k]));
      EXPECT_EQ(box(col)->items().all(), expected) << "column " << col;
    }
  }
}

// ---- saving --------------------------------------------------------------------------------------------

// "Dosya yaz" keeps the file the user has: its other hard links, its attributes, its owner, also where
// the folder may not be written.
TEST_F(ListFileFaults, SaveKeepsTheFileTheUserHas) {
  struct Case {
    const char* name;
    bool asNobody;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"a second hard link", false, [] { fs::create_hard_link("hizlist.txt", "ikinci.txt"); }},
      {"an extended attribute", false,
       [] { ASSERT_TRUE(file_faults::setAttribute("hizlist.txt", "user.kaynak", "deney")); }},
      {"root's 0666 file saved by another user", true,
       [this] {
         fs::permissions(dir.path(), fs::perms(0777));
         fs::permissions("hizlist.txt", fs::perms(0666));
       }},
      {"a writable file in a folder the user may not write", true,
       [this] {
         fs::permissions(dir.path(), fs::perms(0755));
         fs::permissions("hizlist.txt", fs::perms(0666));
       }},
  };
  form->Edit1->setText("100");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asNobody && !AsNobody::canSwitch()) {
      ADD_FAILURE() << "needs root to act as another user";  // CI runs as root
      continue;
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
    dir.write("hizlist.txt", "1\t2\t3\t4\n");
    c.prepare();
    const Description before = describe("hizlist.txt");
    Application->clearShownErrors();
    {
      std::optional<AsNobody> user;
      if (c.asNobody) {
        user.emplace();
        ASSERT_TRUE(user->ok());
      }
      click(form->Button6);
    }
    EXPECT_TRUE(Application->shownErrors().empty()) << Application->shownErrors().front();
    std::ostringstream rows;
    for (int r = 0; r < 100; ++r)
      rows << valueTable()[r][0] << '\t' << valueTable()[r][1] << '\t' << valueTable()[r][2] << '\t'
           << valueTable()[r][3] << '\n';
    EXPECT_EQ(dir.read("hizlist.txt"), rows.str());
    const Description after = describe("hizlist.txt");
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.attributes, before.attributes);
    if (fs::exists("ikinci.txt")) {
      EXPECT_EQ(dir.read("ikinci.txt"), rows.str());
    }
  }
}

// On a full disk "Dosya yaz" writes in place what fits there, and refuses what does not fit at all with
// the old file as it was.
TEST_F(ListFileFaults, SaveOnAFullDisk) {
  const file_faults::SmallDisk disk(dir.path(), 1024);
  if (!disk.ok()) GTEST_SKIP() << "the kernel does not let us mount a tmpfs";
  fs::current_path(dir.path());         // the working folder on the small disk
  fillRows(37'000, {111111, 2, 3, 4});  // 481,000 bytes
  form->Edit1->setText("37000");
  click(form->Button6);
  ASSERT_TRUE(Application->shownErrors().empty());

  fillRows(90'000, {55555, 6, 7, 8});
  form->Edit1->setText("50000");  // 600,000 bytes: no room for both copies
  click(form->Button6);
  EXPECT_TRUE(Application->shownErrors().empty());
  EXPECT_EQ(fs::file_size("hizlist.txt"), 600'000u);

  form->Edit1->setText("90000");  // 1,080,000 bytes: more than the disk
  click(form->Button6);
  EXPECT_EQ(Application->shownErrors(),
            Lines{"'hizlist.txt' kaydedilemedi: diskte yer kalmadı. Var olan dosya değiştirilmedi."});
  EXPECT_EQ(fs::file_size("hizlist.txt"), 600'000u);
  const std::string bytes = dir.read("hizlist.txt");
  EXPECT_TRUE(bytes.starts_with("55555\t6\t7\t8\n") && bytes.ends_with("55555\t6\t7\t8\n"));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename());
  EXPECT_EQ(names, std::set<std::string>{"hizlist.txt"});
}

// ---- memory ------------------------------------------------------------------------------------------

[[maybe_unused]] long addressSpaceKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stol(line.substr(7));
  }
  return -1;
}

// With little address space left, "Listeyi doldur" at 2,000,000 rows either lists every row or shows the
// out-of-memory box with nothing added; the window never crashes while it lays the lines out later.
TEST_F(ListFileFaults, ListingShortOfMemoryShowsTheBoxAndGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves its own address space; a limit on it tells nothing";
#else
  Application->ProcessMessages();
  // 300 MB of address space beyond what the window has now, for as long as the test runs.
  struct AddressSpaceLimit {
    rlimit before{};
    bool set = false;
    explicit AddressSpaceLimit(rlim_t bytes) {
      if (getrlimit(RLIMIT_AS, &before) != 0) return;
      const rlimit limit{std::min(bytes, before.rlim_max), before.rlim_max};
      set = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() {
      if (set) setrlimit(RLIMIT_AS, &before);
    }
  } const limit(static_cast<rlim_t>(addressSpaceKilobytes() + 300 * 1024) * 1024);
  ASSERT_TRUE(limit.set);

  form->Edit1->setText("2000000");
  std::size_t errors = 0;
  for (int clickNumber = 0; clickNumber < 4; ++clickNumber) {
    click(form->Button8);
    Application->ProcessMessages();  // the views lay the lines out
    const std::size_t lines = lineCount(0);
    for (int col = 1; col < table::columns; ++col)
      EXPECT_EQ(lineCount(col), lines) << "click " << clickNumber;
    EXPECT_EQ((lines - 100) % 2'000'000, 0u) << "whole clicks only";
    const auto& shown = Application->shownErrors();
    if (shown.size() > errors) {
      EXPECT_EQ(shown.back(), "Bellek yetersiz");
      errors = shown.size();
    }
  }
  EXPECT_GT(errors, 0u) << "the limit was never reached";
  // The window goes on: a small listing still works.
  form->Edit1->setText("3");
  const std::size_t lines = lineCount(2);
  click(form->Button8);
  Application->ProcessMessages();
  EXPECT_EQ(lineCount(2), lines + 3);
#endif
}

}  // namespace

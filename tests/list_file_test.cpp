// The window's list file engine: the reader against formatted stream extraction, piece by piece and at the
// table's capacity; the writer against stream insertion; saving that never leaves a cut-off file.
#include "table/list_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <locale>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_errors.h"
#include "tests/console_scratch_dir.h"
#include "window/engine_arrays.h"

namespace {

using table::columns;
using table::ValueTable;

// mark and the capacity test both use this value; a cell that still holds it afterwards was never
// stored to.
constexpr std::int32_t untouched = -7;  // a cell the reader must not reach

// The plain reference: formatted extraction of 32-bit integers in the classic locale, at most `limit`.
std::vector<std::int32_t> extracted(const std::string& bytes, std::size_t limit = SIZE_MAX) {
  std::istringstream in(bytes);
  // The classic locale makes what extraction accepts independent of the process's global locale.
  in.imbue(std::locale::classic());
  std::vector<std::int32_t> values;
  // A failed extraction, of text, a lone sign or a value out of range, sets failbit and ends the
  // loop, and that value is not pushed; "1 2147483648 3" yields {1}.
  std::int32_t value = 0;
  while (values.size() < limit && in >> value) values.push_back(value);
  return values;
}

class ListFileEngine : public testing::Test {
 protected:
  // The arrays are allocated once for the whole suite, so cells keep what earlier tests left
  // there; each test sets the cells it checks.
  static void SetUpTestSuite() { arrays = window::allocateEngineArrays().release(); }
  // The raw pointer goes back into an EngineArraysPtr, which frees the arrays when it goes out of
  // scope here.
  static void TearDownTestSuite() { window::EngineArraysPtr owner(arrays); }

  static ValueTable& valueTable() { return arrays->mekan; }
  // Maps a flat index to its row and column. With four columns, k = 9 is row 2, column 1.
  static std::int32_t& cell(std::size_t k) { return arrays->mekan[k / columns][k % columns]; }

  // The first `count` cells set to `untouched`.
  static void mark(std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) cell(k) = untouched;
  }

  // Reads `bytes` given in pieces of the sizes that `pieceSize` chooses; returns the values the reader
  // stored and checks that it reported each listed one, and nothing after the last.
  static std::vector<std::int32_t> readInPieces(const std::string& bytes,
                                                const std::function<std::size_t()>& pieceSize) {
    // Up to 64 marked cells let a short read be checked for a store just past its last value.
    mark(64);
    std::vector<std::int32_t> listed;
    // Positions must be reported from 0 up without gaps, so each report is checked against how
    // many came before it.
    table::ListFileReader reader(valueTable(), [&listed](std::int32_t k, std::int32_t value) {
      EXPECT_EQ(k, static_cast<std::int32_t>(listed.size()));
      listed.push_back(value);
    });
    // A piece size of SIZE_MAX is clamped to what is left. A false return from feed stops feeding,
    // and the rest of the bytes are never given.
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t size = std::min(pieceSize(), bytes.size() - at);
      if (!reader.feed(std::string_view(bytes).substr(at, size))) break;
      at += size;
    }
    const table::ListFileRead read = reader.finish();
    std::vector<std::int32_t> stored;
    // The values are read back from the table, so that every value stored is compared with every
    // value reported.
    for (std::int32_t k = 0; k < read.values; ++k) stored.push_back(cell(static_cast<std::size_t>(k)));
    EXPECT_EQ(listed, stored);
    // rows() counts whole rows only: 10 values give 2 rows.
    EXPECT_EQ(read.rows(), read.values / 4);
    if (read.values < 64) {
      EXPECT_EQ(cell(static_cast<std::size_t>(read.values)), untouched) << "stored past the end";
    }
    return stored;
  }

  // One table is shared by every test in the suite. It is defined out of class because it is a
  // non-inline static member.
  static window::EngineArrays* arrays;
};
window::EngineArrays* ListFileEngine::arrays = nullptr;

// ---- reading -------------------------------------------------------------------------------------------

TEST_F(ListFileEngine, ReadsAsStreamExtractionDoes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::int32_t> values;
  };
  // Each expected list is the one that extraction gives. In "0x1F 4", 0 is read and extraction
  // stops at 'x'. The next extraction fails on 'x', so 4 is never read.
  const Case cases[] = {
      {"empty", "", {}},
      {"rows of tabs and line feeds", "1\t2\t3\t4\n5\t6\t7\t8\n", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"ten values on one line", "1 2 3 4 5 6 7 8 9 10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"carriage returns and line feeds", "1\t2\r\n3\t4\r\n", {1, 2, 3, 4}},
      {"bare carriage returns", "1\r2\r3\r4\r", {1, 2, 3, 4}},
      {"vertical tab and form feed", "\v1\f 2 \v\f", {1, 2}},
      {"a decimal point ends after its integer", "12.5 7", {12}},
      {"text ends reading", "1 2 x 3", {1, 2}},
      {"text first", "abc 1 2 3 4", {}},
      {"a lone sign ends reading", "5 - 6", {5}},
      {"a sign at the end", "5 -", {5}},
      {"plus sign and negative zero", "+7 -0", {7, 0}},
      {"a sign starts the next number", "12-5+3", {12, -5, 3}},
      {"two signs", "4 +-4", {4}},
      {"a hexadecimal prefix reads as zero", "0x1F 4", {0}},
      {"leading zeros", "000000000000002147483647 -0000000002147483648", {INT32_MAX, INT32_MIN}},
      {"just beyond the largest", "1 2147483648 3", {1}},
      {"just beyond the smallest", "1 -2147483649 3", {1}},
      {"far beyond 64 bits", "1 99999999999999999999999999 3", {1}},
      {"a NUL byte", std::string("1\0 2", 4), {1}},
      {"a Turkish letter", "1 \xC4\xB1 2", {1}},
      {"no line end after the last row", "-1 -2 -3 -4", {-1, -2, -3, -4}},
  };
  for (const Case& c : cases) {
    // Checking the reference first separates a wrong expectation from a wrong reader.
    EXPECT_EQ(extracted(c.bytes), c.values) << c.name << ": the reference disagrees";
    EXPECT_EQ(readInPieces(c.bytes, [] { return SIZE_MAX; }), c.values) << c.name;
    // One byte per feed splits every number and sign across a piece boundary.
    EXPECT_EQ(readInPieces(c.bytes, [] { return 1; }), c.values) << c.name << ", a byte at a time";
  }
}

// Random texts of numbers, signs, white space and stray characters, read whole and in random pieces.
TEST_F(ListFileEngine, RandomTextsReadAsStreamExtractionDoes) {
  // A new seed each run. SCOPED_TRACE prints it, so a failing run can be repeated with that seed
  // fixed.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Uniform in [0, n - 1]; n must be at least 1, since n - 1 would wrap at zero.
  const auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::vector<std::string> blanks = {" ", "\t", "\n", "\r\n", "\r", "\v", "\f", "  \t"};
  const std::vector<std::string> strays = {
      "-", "+", ".", "x", "0x", "--1", "+-", "e5", std::string(1, '\0'), "\xC4\xB1"};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const std::size_t items = below(40);
    for (std::size_t i = 0; i < items; ++i) {
      // 70 in 100 items are numbers and 2 are strays. The rest add only a blank.
      const std::size_t kind = below(100);
      if (kind < 70) {
        // A 32-bit draw minus 2^31 spans INT32_MIN to INT32_MAX.
        std::int64_t value = static_cast<std::int64_t>(random()) - (std::int64_t{1} << 31);  // 32 bits
        // below(3) - 1 is -1, 0 or 1, so INT32_MIN - 1 falls out of range and must end the
        // reading.
        if (kind < 5) value = INT32_MIN + static_cast<std::int64_t>(below(3)) - 1;           // near the ends
        if (kind >= 5 && kind < 10) value = INT32_MAX + static_cast<std::int64_t>(below(3)) - 1;
        if (kind >= 10 && kind < 30) value = static_cast<std::int64_t>(below(2001)) - 1000;
        // One number in ten gets a prefix. "00" before "-5" gives "00-5", read as 0 then -5. "+"
        // before "-5" gives "+-5", where reading ends.
        if (below(10) == 0) bytes += below(2) == 0 ? "+" : "00";
        bytes += std::to_string(value);
      } else if (kind < 72) {
        bytes += strays[below(strays.size())];
      }
      // One blank in four is cut to nothing, so neighbouring items run together: "12" then "-5"
      // reads as 12, -5.
      bytes += blanks[below(blanks.size())].substr(0, below(4) == 0 ? 0 : std::string::npos);
    }
    // ASSERT stops at the first failing round and prints its number and text.
    const std::vector<std::int32_t> expected = extracted(bytes);
    ASSERT_EQ(readInPieces(bytes, [] { return SIZE_MAX; }), expected) << "round " << round << ": " << bytes;
    // Random pieces of 1 to 8 bytes.
    ASSERT_EQ(readInPieces(bytes, [&] { return 1 + below(8); }), expected)
        << "round " << round << ": " << bytes;
  }
}

TEST_F(ListFileEngine, ListsOnlyTheFirst300RowsAndStopsWhenTheTableIsFull) {
  // 301 rows: the values of rows 0 to 299 are listed with their positions 0 to 1199.
  std::string rows301;
  // Each row is its number followed by 1, 2 and 3, so row r's first value is r.
  for (int r = 0; r < 301; ++r) rows301 += std::to_string(r) + "\t1\t2\t3\n";
  std::vector<std::int32_t> positions;
  const table::ListFileRead read = table::readListFile(
      rows301, valueTable(), [&positions](std::int32_t k, std::int32_t) { positions.push_back(k); });
  // All 301 rows are counted, but only the first 1200 values, rows 0 to 299, are reported. Row 300
  // is still stored.
  EXPECT_EQ(read.rows(), 301);
  ASSERT_EQ(positions.size(), 1200u);
  EXPECT_EQ(positions.back(), 1199);
  EXPECT_EQ(valueTable()[300][0], 300);

  // One row more than the table holds: its values go nowhere, not into the array that follows `mekan`.
  std::string full;
  // Each row "1\t2\t3\t4\n" is 8 bytes.
  full.reserve(8 * (table::tableRows + 1));
  for (int r = 0; r < table::tableRows; ++r) full += "1\t2\t3\t4\n";
  full += "9\t9\t9\t9\n";
  // These marks sit on either side of the table's end. The read must overwrite the table's last
  // cell and leave the first cell of residue alone.
  arrays->residue.residues[0][0][0] = untouched;
  valueTable()[table::tableRows - 1][3] = untouched;
  // A null callback means nothing is reported.
  const table::ListFileRead capped = table::readListFile(full, valueTable(), nullptr);
  EXPECT_EQ(capped.values, table::tableValues);
  EXPECT_EQ(capped.rows(), table::tableRows);
  // The last cell holds the 4 of the last row that fits, not a 9 from the extra row.
  EXPECT_EQ(valueTable()[table::tableRows - 1][3], 4);
  EXPECT_EQ(arrays->residue.residues[0][0][0], untouched);
}

// ---- writing -------------------------------------------------------------------------------------------

TEST_F(ListFileEngine, WritesTabSeparatedRowsOfPlainDecimals) {
  // Zero, -1 and both ends of the 32-bit range, where sign and digit count are hardest.
  const std::int32_t rows[2][columns] = {{0, -1, INT32_MAX, INT32_MIN}, {5, 60, 700, 8000}};
  // Copies 8 values, two rows of four, to the start of the table.
  std::copy(&rows[0][0], &rows[0][0] + 8, &valueTable()[0][0]);
  struct Case {
    const char* name;
    int rowCount;
    std::string bytes;
  };
  const Case cases[] = {
      {"two rows", 2, "0\t-1\t2147483647\t-2147483648\n5\t60\t700\t8000\n"},
      {"one row", 1, "0\t-1\t2147483647\t-2147483648\n"},
      {"no rows", 0, ""},
      {"a negative count", -3, ""},
  };
  // A negative count writes nothing, as zero does.
  for (const Case& c : cases) EXPECT_EQ(table::formatListRows(valueTable(), c.rowCount), c.bytes) << c.name;

  // Asking for five rows more than rowCap still gives exactly rowCap line feeds.
  const std::string capped = table::formatListRows(valueTable(), table::rowCap + 5);
  EXPECT_EQ(std::count(capped.begin(), capped.end(), '\n'), table::rowCap);
}

// A random table over the whole 32-bit range, several write pieces long: the bytes are those of stream
// insertion, and reading them back gives the table again.
TEST_F(ListFileEngine, RandomTableWritesAsStreamInsertionAndReadsBack) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr int rows = 100'000;
  std::ostringstream reference;
  reference.imbue(std::locale::classic());
  std::vector<std::int32_t> written;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The cast turns the upper half of the draws into negative values, so both signs and both
      // ends of the range occur.
      const auto value = static_cast<std::int32_t>(random());
      valueTable()[r][c] = value;
      written.push_back(value);
      // A tab after each value except the last in a row, which takes a line feed.
      reference << value << (c == columns - 1 ? '\n' : '\t');
    }
  }
  std::size_t pieces = 0;
  std::string bytes;
  // The writer hands its bytes out through the callback in pieces. 100,000 rows must take more
  // than one.
  table::writeListRows(valueTable(), rows, [&](std::string_view piece) {
    ++pieces;
    bytes += piece;
  });
  EXPECT_GT(pieces, 1u);
  ASSERT_EQ(bytes, reference.str());

  // The table is cleared so that the values read back can only come from the bytes.
  for (int r = 0; r < rows; ++r) std::fill_n(valueTable()[r], columns, 0);
  const table::ListFileRead read = table::readListFile(bytes, valueTable(), nullptr);
  EXPECT_EQ(read.rows(), rows);
  // The table's memory is compared in row order with the values in the order they were written.
  EXPECT_TRUE(std::equal(written.begin(), written.end(), &valueTable()[0][0]));
}

// ---- files ---------------------------------------------------------------------------------------------

std::set<std::string> entries(const std::filesystem::path& folder) {
  // File names in a folder, used to show that no temporary file is left behind.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST_F(ListFileEngine, SavesAndLoadsThroughFilesOfManyPieces) {
  const ScratchDir dir;
  const auto path = dir.path() / "hizlist.txt";
  constexpr int rows = 200'000;  // several read pieces
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) valueTable()[r][c] = r * (c % 2 == 0 ? 1 : -1) * 1000 + c;
  table::saveListFile(path, valueTable(), rows);
  // The file holds exactly the formatted rows, and the folder holds only that file.
  EXPECT_EQ(dir.read("hizlist.txt"), table::formatListRows(valueTable(), rows));
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"hizlist.txt"});

  for (int r = 0; r < rows; ++r) std::fill_n(valueTable()[r], columns, 0);
  // An empty result means the file could not be opened. Otherwise error reports a failed read, and
  // read holds the counts.
  const auto loaded = table::loadListFile(path, valueTable(), nullptr);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_FALSE(loaded->error);
  EXPECT_EQ(loaded->read.rows(), rows);
  EXPECT_EQ(valueTable()[rows - 1][1], -(rows - 1) * 1000 + 1);
  EXPECT_EQ(valueTable()[rows - 1][2], (rows - 1) * 1000 + 2);
}

TEST_F(ListFileEngine, LoadingWhatCannotBeOpenedChangesNothing) {
  const ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "klasor");
  // A missing name and a folder must both give an empty result, with no report and no cell
  // changed.
  for (const char* name : {"yok.txt", "klasor"}) {
    mark(4);
    bool listed = false;
    EXPECT_FALSE(table::loadListFile(dir.path() / name, valueTable(), [&](std::int32_t, std::int32_t) {
      listed = true;
    })) << name;
    EXPECT_FALSE(listed);
    EXPECT_EQ(cell(0), untouched) << name;
  }
}

// Every failed save throws with the reason, keeps the old file as it was and leaves no temporary file.
TEST_F(ListFileEngine, FailedSaveKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::function<void(const ScratchDir&)> prepare;
    // Also the name the error message must contain.
    std::string target;  // relative to the scratch folder
    std::string message;
  };
  const std::string old = "1\t2\t3\t4\n";
  const Case cases[] = {
      {"read-only file",
       [&](const ScratchDir& dir) {
         dir.write("hizlist.txt", old);
         // 0444 lets nobody write, the owner included.
         std::filesystem::permissions(dir.path() / "hizlist.txt", std::filesystem::perms(0444));
       },
       "hizlist.txt", "kaydedilemedi: dosya salt okunur. Var olan dosya değiştirilmedi."},
      {"folder of that name",
       [](const ScratchDir& dir) {
         std::filesystem::create_directory(dir.path() / "hizlist.txt");
         // The file inside the folder must still be there after the save.
         dir.write("hizlist.txt/icinde", "x");
       },
       "hizlist.txt", "kaydedilemedi: bu adda bir klasör var."},
      {"missing folder", [](const ScratchDir&) {}, "yok/hizlist.txt", "kaydedilemedi: klasör bulunamadı."},
      // The disk fills up half way: here the file size limit cuts the writing off.
      {"write cut off",
       [&](const ScratchDir& dir) {
         dir.write("hizlist.txt", old);
         // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
         // process.
         std::signal(SIGXFSZ, SIG_IGN);
         // 65,536 bytes. 100,000 rows of four "123456" values are 2,800,000 bytes, so the write is
         // cut off early.
         const rlimit small{64 << 10, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &small);
       },
       "hizlist.txt", "kaydedilemedi: dosya boyutu sınırı aşıldı. Var olan dosya değiştirilmedi."},
  };
  for (int r = 0; r < 100'000; ++r) std::fill_n(valueTable()[r], columns, 123456);
  for (const Case& c : cases) {
    const ScratchDir dir;
    c.prepare(dir);
    const std::set<std::string> before = entries(dir.path());
    const std::string oldBytes =
        std::filesystem::is_regular_file(dir.path() / "hizlist.txt") ? dir.read("hizlist.txt") : "";
    try {
      table::saveListFile(dir.path() / c.target, valueTable(), 100'000);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EInOutError& error) {
      const std::string message = error.what();
      // The message must name the target followed by "' kaydedilemedi", and end with the reason
      // for this case.
      EXPECT_NE(message.find(c.target + "' kaydedilemedi"), std::string::npos) << c.name << ": " << message;
      EXPECT_TRUE(message.ends_with(c.message)) << c.name << ": " << message;
    }
    // The limit and the signal setting are process-wide, so they are undone after every case
    // before later cases and tests run.
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, SIG_DFL);
    // The same names as before the save, so no temporary file was left.
    EXPECT_EQ(entries(dir.path()), before) << c.name;
    if (!oldBytes.empty()) {
      EXPECT_EQ(dir.read("hizlist.txt"), oldBytes) << c.name;
    }
    if (std::filesystem::is_directory(dir.path() / "hizlist.txt")) {
      EXPECT_EQ(dir.read("hizlist.txt/icinde"), "x") << c.name;
    }
  }
}

// A replaced file keeps its permission bits, and a link to it stays a link.
TEST_F(ListFileEngine, SaveKeepsPermissionsAndFollowsLinks) {
  const ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "elsewhere");
  dir.write("elsewhere/real.txt", "old");
  std::filesystem::permissions(dir.path() / "elsewhere/real.txt", std::filesystem::perms(0640));
  // The link's target is relative to the folder the link is in.
  std::filesystem::create_symlink("elsewhere/real.txt", dir.path() / "hizlist.txt");
  valueTable()[0][0] = 1;
  valueTable()[0][1] = 2;
  valueTable()[0][2] = 3;
  valueTable()[0][3] = 4;
  table::saveListFile(dir.path() / "hizlist.txt", valueTable(), 1);
  // The save writes through the link. The link itself is not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "hizlist.txt"));
  EXPECT_EQ(dir.read("elsewhere/real.txt"), "1\t2\t3\t4\n");
  struct stat status {};
  ASSERT_EQ(stat((dir.path() / "elsewhere/real.txt").c_str(), &status), 0);
  // The mask 07777 keeps all permission bits. 0640 must survive the save.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // The target's folder gains no temporary file either.
  EXPECT_EQ(entries(dir.path() / "elsewhere"), std::set<std::string>{"real.txt"});
}

}  // namespace

// "Dosya yaz", "Dosya oku" and "Listeyi doldur" through the real buttons, in a scratch working folder
// where "hizlist.txt" is written and read; and the list file shared with calvoracon, end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QScrollBar>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/list_view.h"
#include "tests/console_scratch_dir.h"
#include "tests/window_fixture.h"

#ifndef CALVORACON_PATH
#error "CALVORACON_PATH must name the calvoracon program"
#endif

namespace {

using Lines = std::vector<std::string>;

// Fixture that makes a fresh ScratchDir the working directory for each test, so the relative
// "hizlist.txt" the window writes and reads lands there. SetUp switches the directory before the
// base SetUp runs, so anything done there with relative paths also happens in the scratch folder.
// TearDown switches back.
class ListFileWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    WindowTest::SetUp();
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  // Names of everything in the scratch folder. The tests use it to show that a save or read leaves
  // only hizlist.txt behind, with no temporary or extra file.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.insert(entry.path().filename());
    return names;
  }
  Lines lines(int column) const { return box(column)->items().all(); }
  // Copies the given values into row `row`, starting at column 0. The row must exist in the table,
  // and with fewer than four values the remaining columns keep what they held.
  void setRow(int row, std::initializer_list<std::int32_t> values) {
    std::copy(values.begin(), values.end(), valueTable()[row]);
  }

  // Runs calvoracon in the scratch folder with its answers typed ahead; returns what it printed.
  std::string runConsole(const std::string& answers) const {
    // Ignoring SIGPIPE keeps the test process alive if the console program exits before it has
    // read every typed answer; otherwise the fwrite below would raise that signal.
    std::signal(SIGPIPE, SIG_IGN);
    // exec replaces the shell, so the status pclose returns is the console program's own. Its
    // output and errors both go to out.txt in the scratch folder.
    const std::string command =
        "cd '" + dir.path().string() + "' && exec '" CALVORACON_PATH "' >out.txt 2>&1";
    FILE* pipe = popen(command.c_str(), "w");
    // With no pipe the result is empty, so the caller's search for the expected output fails.
    if (pipe == nullptr) return {};
    std::fwrite(answers.data(), 1, answers.size(), pipe);
    // pclose waits for the program to exit, so out.txt is complete before it is read back.
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return dir.read("out.txt");
  }

  ScratchDir dir;

 private:
  std::filesystem::path previous_;
};

// ---- writing and reading back ------------------------------------------------------------------------

TEST_F(ListFileWindowTest, WrittenRowsReadBackUnchanged) {
  // The sizes are one row, just past the 300-line listing limit, and many rows. After the save,
  // every saved row becomes 5s and Edit1 becomes 7, so only a real read can bring back both the
  // values and the row count.
  for (int rows : {1, 301, 20'000}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    form->Edit1->setText(std::to_string(rows));
    click(form->Button1);
    setRow(0, {INT32_MIN, -1, 0, INT32_MAX});
    // The second pointer is one past row rows-1, so `saved` holds exactly rows*4 values, including
    // the int32 extremes in row 0.
    const std::vector<std::int32_t> saved(&valueTable()[0][0], &valueTable()[rows][0]);
    click(form->Button6);

    for (int r = 0; r < rows; ++r) setRow(r, {5, 5, 5, 5});
    form->Edit1->setText("7");
    click(form->Button7);
    EXPECT_TRUE(Application->shownErrors().empty());
    EXPECT_EQ(form->Edit1->text(), std::to_string(rows));
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), &valueTable()[0][0]));
    // The boxes show at most 300 rows. With 20'000 rows the last listed row is 299.
    const int listed = std::min(rows, 300);
    ASSERT_EQ(box(1)->items().count(), static_cast<std::size_t>(listed));
    EXPECT_EQ(box(0)->items()[0], "0 : -2147483648");
    EXPECT_EQ(box(3)->items()[0], "3 : 2147483647");
    const int last = listed - 1;
    // After a read, the line for row r in box c is numbered 4*r + c, the value's position in the
    // file. For example, row 299 in box 1 is numbered 1197.
    EXPECT_EQ(box(1)->items()[last],
              std::to_string(4 * last + 1) + " : " + std::to_string(valueTable()[last][1]));
  }
  // Across all three sizes, the saves and reads leave only the list file in the folder.
  EXPECT_EQ(entries(), std::set<std::string>{"hizlist.txt"});
}

// The number in Edit1 decides how many rows Button6 writes, and Edit1 itself stays as typed. Zero
// and negative counts write an empty file, and 3000000 writes 2'000'000 rows.
TEST_F(ListFileWindowTest, RowCountDecidesWhatIsWritten) {
  struct Case {
    const char* edit1;
    int fileRows;
  };
  for (const Case& c : {Case{"0", 0}, Case{"-4", 0}, Case{"3", 3}, Case{"3000000", 2'000'000}}) {
    form->Edit1->setText(c.edit1);
    click(form->Button6);
    EXPECT_TRUE(Application->shownErrors().empty()) << c.edit1;
    EXPECT_EQ(form->Edit1->text(), c.edit1);
    const std::string bytes = dir.read("hizlist.txt");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), c.fileRows) << c.edit1;
  }
  // The last of them: rows beyond the start-up fill were never filled and are written as zeros.
  const std::string bytes = dir.read("hizlist.txt");
  EXPECT_TRUE(bytes.ends_with("\n0\t0\t0\t0\n"));

  // An empty file reads as no rows.
  form->Edit1->setText("0");
  // Saving with 0 writes an empty file. Reading that file turns Edit1 from "9" into "0" and
  // empties every box.
  click(form->Button6);
  form->Edit1->setText("9");
  click(form->Button7);
  EXPECT_EQ(form->Edit1->text(), "0");
  for (int c = 0; c < table::columns; ++c) EXPECT_EQ(box(c)->items().count(), 0u);
}

// A row count that is not a number shows one error that quotes the text. It leaves the existing
// file byte for byte, with no other file created.
TEST_F(ListFileWindowTest, RowCountThatIsNoNumberLeavesTheFileAlone) {
  dir.write("hizlist.txt", "eski\n");
  form->Edit1->setText("on");
  click(form->Button6);
  ASSERT_EQ(Application->shownErrors().size(), 1u);
  EXPECT_NE(Application->shownErrors()[0].find("'on'"), std::string::npos);
  EXPECT_EQ(dir.read("hizlist.txt"), "eski\n");
  EXPECT_EQ(entries(), std::set<std::string>{"hizlist.txt"});
}

// A save that fails shows the error box, and the old file stays whole.
TEST_F(ListFileWindowTest, FailedSaveShowsTheErrorAndKeepsTheOldContent) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* shown;
  };
  // Each case puts an obstacle in place of the file and expects exactly one error message. The
  // known row "1\t2\t3\t4\n" must survive in the file, or inside the folder.
  const Case cases[] = {
      {"read-only file",
       [this] {
         dir.write("hizlist.txt", "1\t2\t3\t4\n");
         // Mode 0444 makes the file read-only, so the save cannot replace it.
         std::filesystem::permissions(dir.path() / "hizlist.txt", std::filesystem::perms(0444));
       },
       "'hizlist.txt' kaydedilemedi: dosya salt okunur. Var olan dosya değiştirilmedi."},
      {"folder named hizlist.txt",
       [this] {
         std::filesystem::create_directory(dir.path() / "hizlist.txt");
         // A file inside the folder gives the test content it can check after the failed save.
         dir.write("hizlist.txt/1.txt", "1\t2\t3\t4\n");
       },
       "'hizlist.txt' kaydedilemedi: bu adda bir klasör var."},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, whether a file or a folder, before preparing this one.
    std::filesystem::remove_all(dir.path() / "hizlist.txt");
    c.prepare();
    // Emptied first, so the comparison below sees only this save's errors.
    Application->clearShownErrors();
    form->Edit1->setText("100");
    click(form->Button6);
    EXPECT_EQ(Application->shownErrors(), Lines{c.shown}) << c.name;
    EXPECT_EQ(entries(), std::set<std::string>{"hizlist.txt"}) << c.name << ": no temporary file left";
    // Relative path: it resolves in the scratch folder because that is the working directory.
    const auto file = std::filesystem::is_directory("hizlist.txt") ? "hizlist.txt/1.txt" : "hizlist.txt";
    EXPECT_EQ(dir.read(file), "1\t2\t3\t4\n") << c.name;
  }
}

// ---- reading -------------------------------------------------------------------------------------------

TEST_F(ListFileWindowTest, ReadingListsValuesByTheirPositionInTheFile) {
  struct Case {
    const char* name;
    std::string content;
    const char* edit1;
    Lines boxes[table::columns];
    // The values expected in the table in file order, filling row 0 column 0 first. The slot just
    // after them must still hold -7.
    std::vector<std::int32_t> stored;  // mekan from row 0 on
  };
  // The ten values are spread row by row: value k goes to box k%4 as "k : value".
  const Lines tenBox[] = {
      {"0 : 1", "4 : 5", "8 : 9"}, {"1 : 2", "5 : 6", "9 : 10"}, {"2 : 3", "6 : 7"}, {"3 : 4", "7 : 8"}};
  const std::vector<std::int32_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Values are split on any whitespace, including lone carriage returns. Reading stops at the
  // first token that is not a whole 32-bit integer and keeps what came before. Edit1 receives the
  // number of complete rows of four: ten values give 2, two values give 0, four give 1.
  const Case cases[] = {
      {"ten integers in rows",
       "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\n",
       "2",
       {tenBox[0], tenBox[1], tenBox[2], tenBox[3]},
       ten},
      {"all on one line", "1 2 3 4 5 6 7 8 9 10", "2", {tenBox[0], tenBox[1], tenBox[2], tenBox[3]}, ten},
      {"carriage returns",
       "1\t2\t3\t4\r\n5\t6\t7\t8\r9\t10\r\n",
       "2",
       {tenBox[0], tenBox[1], tenBox[2], tenBox[3]},
       ten},
      {"text after two values", "1 2 x 3", "0", {{"0 : 1"}, {"1 : 2"}, {}, {}}, {1, 2}},
      {"a decimal point", "-12.5 7", "0", {{"0 : -12"}, {}, {}, {}}, {-12}},
      {"a number beyond 32 bits",
       "-2147483648 2 3 2147483647 2147483648 6",
       "1",
       {{"0 : -2147483648"}, {"1 : 2"}, {"2 : 3"}, {"3 : 2147483647"}},
       {INT32_MIN, 2, 3, INT32_MAX}},
      {"empty", "", "0", {}, {}},
  };
  for (const Case& c : cases) {
    dir.write("hizlist.txt", c.content);
    // Rows 0 to 2 are set to -7 (twelve slots), which covers every slot the check at the end looks
    // at. Edit1 is set to 55, so a count that is left unchanged shows up.
    for (int r = 0; r < 3; ++r) setRow(r, {-7, -7, -7, -7});
    form->Edit1->setText("55");
    click(form->Button7);
    EXPECT_TRUE(Application->shownErrors().empty()) << c.name;
    EXPECT_EQ(form->Edit1->text(), c.edit1) << c.name;
    for (int col = 0; col < table::columns; ++col)
      EXPECT_EQ(lines(col), c.boxes[col]) << c.name << ", column " << col;
    // k runs up to stored.size() inclusive, so the first slot after the stored values is checked
    // for its -7. This shows the read writes nothing beyond what it parsed; for "empty" it checks
    // [0][0].
    for (std::size_t k = 0; k <= c.stored.size(); ++k)
      EXPECT_EQ(valueTable()[k / 4][k % 4], k < c.stored.size() ? c.stored[k] : -7)
          << c.name << ", value " << k;
  }
}

// 400 rows: Edit1 gets 400 and the table holds all of them, but each box lists only 300. The last
// line of box 1 is row 299, numbered 4*299+1 = 1197.
TEST_F(ListFileWindowTest, ReadingListsAtMost300RowsAndStoresAll) {
  std::string content;
  for (int r = 0; r < 400; ++r) content += std::to_string(r) + "\t" + std::to_string(-r) + "\t7\t8\n";
  dir.write("hizlist.txt", content);
  click(form->Button7);
  EXPECT_EQ(form->Edit1->text(), "400");
  for (int c = 0; c < table::columns; ++c) ASSERT_EQ(box(c)->items().count(), 300u) << c;
  EXPECT_EQ(box(1)->items()[299], "1197 : -299");
  EXPECT_EQ(valueTable()[399][1], -399);
}

// The file has one full row more than table::tableRows, plus a stray value. Reading stops at the
// end of the table, so Edit1 shows tableRows and the residue value after the table keeps its -7.
TEST_F(ListFileWindowTest, FileBeyondTheTableStopsWhereTheTableEnds) {
  std::string content;
  // Each "1\t2\t3\t4\n" row is 8 bytes, and two extra lines follow the table's rows.
  content.reserve(8 * (table::tableRows + 2));
  for (int r = 0; r < table::tableRows; ++r) content += "1\t2\t3\t4\n";
  content += "9\t9\t9\t9\n9\n";
  dir.write("hizlist.txt", content);
  residueArrays().residues[0][0][0] = -7;  // the array right after mekan
  click(form->Button7);
  EXPECT_TRUE(Application->shownErrors().empty());
  EXPECT_EQ(form->Edit1->text(), std::to_string(table::tableRows));
  EXPECT_EQ(valueTable()[table::tableRows - 1][3], 4);
  EXPECT_EQ(residueArrays().residues[0][0][0], -7);
  EXPECT_EQ(box(0)->items().count(), 300u);
}

// No file to read, or a folder in its place: the boxes are cleared and nothing else changes, silently.
TEST_F(ListFileWindowTest, NothingToReadOnlyClearsTheBoxes) {
  // On the first pass no file exists yet in the fresh folder. On the second pass a folder has the
  // file's name.
  for (bool folder : {false, true}) {
    if (folder) std::filesystem::create_directory(dir.path() / "hizlist.txt");
    form->Edit1->setText("55");
    setRow(0, {-7, -7, -7, -7});
    click(form->Button7);
    EXPECT_TRUE(Application->shownErrors().empty()) << folder;
    EXPECT_EQ(form->Edit1->text(), "55");
    EXPECT_EQ(valueTable()[0][0], -7);
    for (int c = 0; c < table::columns; ++c) EXPECT_EQ(box(c)->items().count(), 0u) << c;
  }
}

// ---- listing the table ---------------------------------------------------------------------------------

TEST_F(ListFileWindowTest, ListingAppendsEveryRowAfterWhatIsThere) {
  // The boxes start out holding rows 0 to 99. Each click of Button8 appends the listing again
  // after them. Counts of 0 and -3 append nothing, and text that is not a number shows one error
  // and appends nothing.
  const std::vector<int> start = rowsStepping(0, 99, 1);
  std::vector<int> expected = start;
  click(form->Button8);
  expected.insert(expected.end(), start.begin(), start.end());
  expectListedRows(expected, "one click after start");
  click(form->Button8);
  expected.insert(expected.end(), start.begin(), start.end());
  expectListedRows(expected, "two clicks");
  for (const char* none : {"0", "-3"}) {
    form->Edit1->setText(none);
    click(form->Button8);
    expectListedRows(expected, none);
  }
  form->Edit1->setText("yüz");
  click(form->Button8);
  EXPECT_EQ(Application->shownErrors().size(), 1u);
  expectListedRows(expected, "no number");
}

// A count of 3000000 lists only table::rowCap rows after the 100 already shown. Row rowCap is
// never listed. Unlike after a read, this listing numbers lines by row, so the last line of box 2
// is row rowCap-1, shown as "1999999 : -42".
TEST_F(ListFileWindowTest, ListingIsCappedAndScrollsToTheLastLine) {
  form->Edit1->setText("3000000");
  valueTable()[table::rowCap - 1][2] = -42;
  valueTable()[table::rowCap][2] = -43;  // a spare row: never listed
  click(form->Button8);
  EXPECT_TRUE(Application->shownErrors().empty());
  EXPECT_EQ(form->Edit1->text(), "3000000");
  const std::size_t total = 100 + table::rowCap;
  for (int c = 0; c < table::columns; ++c) {
    ASSERT_EQ(box(c)->items().count(), total) << c;
    EXPECT_EQ(box(c)->items()[100], "0 : " + std::to_string(valueTable()[0][c]));
  }
  EXPECT_EQ(box(2)->items()[total - 1], "1999999 : -42");

  // Lets the views handle the newly appended lines before scrolling. The second call, after
  // scrollToBottom, lets the scroll take effect before the checks.
  Application->ProcessMessages();
  for (int c = 0; c < 3; ++c) {  // the visible boxes
    ListLinesView* view = box(c)->view();
    view->scrollToBottom();
    Application->ProcessMessages();
    ASSERT_EQ(view->rowCount(), static_cast<int>(total));
    // A maximum above zero shows the lines are taller than the view, so the bottom-position check
    // is meaningful.
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    const int last = static_cast<int>(total - 1);
    EXPECT_TRUE(view->viewport()->rect().contains(view->rowRect(last))) << "the last line is in view, whole";
    EXPECT_EQ(view->lineText(last).toStdString(), box(c)->items()[total - 1]);
  }
}

// ---- the file shared with calvoracon -------------------------------------------------------------------

TEST_F(ListFileWindowTest, ConsoleReadsTheWindowsFile) {
  // The window saves 30 rows, with row 1 holding a negative, a zero and a large value. The test
  // expects the console program, given these typed answers, to echo rows 0 to 24 as " r : v v v v
  // " and then report 30 lists read.
  form->Edit1->setText("30");
  click(form->Button1);
  setRow(1, {-5, 0, 240000, 7});
  click(form->Button6);
  const std::string out = runConsole("1 1 0\n");
  std::string echo;
  for (int r = 0; r < 25; ++r) {
    std::ostringstream line;
    line << ' ' << r << " : ";
    for (int c = 0; c < table::columns; ++c) line << valueTable()[r][c] << ' ';
    echo += line.str() + "\n";
  }
  EXPECT_NE(out.find(echo + " okunan liste sayisi 30"), std::string::npos) << out;
}

TEST_F(ListFileWindowTest, WindowReadsTheConsolesFile) {
  runConsole("2 450 1 5 0\n");  // 450 random rows, saved
  const std::string bytes = dir.read("hizlist.txt");
  std::istringstream file(bytes);
  std::vector<std::int32_t> values;
  // Reads whitespace-separated integers. 1800 is 450 rows times 4 values.
  for (std::int32_t v; file >> v;) values.push_back(v);
  ASSERT_EQ(values.size(), 1800u);

  click(form->Button7);
  EXPECT_TRUE(Application->shownErrors().empty());
  EXPECT_EQ(form->Edit1->text(), "450");
  // The read must give back every value in file order. The last line of box 3 is row 299, numbered
  // 4*299+3 = 1199.
  EXPECT_TRUE(std::equal(values.begin(), values.end(), &valueTable()[0][0]));
  EXPECT_EQ(box(0)->items().count(), 300u);
  EXPECT_EQ(box(3)->items()[299], "1199 : " + std::to_string(values[1199]));
}

}  // namespace

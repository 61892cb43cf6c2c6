// The console side of the list file: which values reading keeps, where they go, what it echoes; writing
// and reading back; the files that cannot be opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/list_file.h"
#include "console/table.h"
#include "console_scratch_dir.h"

namespace {

using console::Table;

// The value at position k of the kept values: row k div 4, column k mod 4.
double cell(const Table& table, std::size_t k) {
  return table.columns[k % 4][k / 4];
}

struct ReadCase {
  const char* name;
  std::string content;
  std::int32_t rows;
  std::string echo;
  std::vector<double> kept;  // the kept values in order
};
void PrintTo(const ReadCase& param, std::ostream* os) {
  *os << param.name;
}

class ListFileReading : public testing::TestWithParam<ReadCase> {};

TEST_P(ListFileReading, KeepsEchoesAndCountsRows) {
  const ReadCase& param = GetParam();
  const auto table = std::make_unique<Table>();
  std::istringstream file(param.content);
  std::ostringstream out;
  EXPECT_EQ(console::readListValues(file, *table, out), param.rows);
  EXPECT_EQ(out.str(), param.echo);
  for (std::size_t k = 0; k < param.kept.size(); ++k)
    EXPECT_EQ(cell(*table, k), param.kept[k]) << "value " << k;
  // Nothing was stored beyond the kept values.
  EXPECT_EQ(cell(*table, param.kept.size()), 0);
}

const std::string twoRowsEcho = " 0 : 1 2 3 4 \n 1 : 5 6 7 8 \n";

INSTANTIATE_TEST_SUITE_P(
    Console, ListFileReading,
    testing::Values(
        ReadCase{"Empty", "", 0, "", {}},
        ReadCase{"WindowFormat", "1\t2\t3\t4\n5\t6\t7\t8\n", 2, twoRowsEcho, {1, 2, 3, 4, 5, 6, 7, 8}},
        ReadCase{"AllOnOneLine", "1 2 3 4 5 6 7 8", 2, twoRowsEcho, {1, 2, 3, 4, 5, 6, 7, 8}},
        ReadCase{"CarriageReturnLineEnds",
                 "1\t2\t3\t4\r\n5\t6\t7\t8\r\n",
                 2,
                 twoRowsEcho,
                 {1, 2, 3, 4, 5, 6, 7, 8}},
        ReadCase{"Keeps240000", "240000\t1\t2\t3\n", 1, " 0 : 240000 1 2 3 \n", {240000, 1, 2, 3}},
        ReadCase{"Skips240001", "240001\t1\t2\t3\n4\n", 1, " 0 : 1 2 3 4 \n", {1, 2, 3, 4}},
        ReadCase{"KeepsNegatives",
                 "-5\t2\t3\t-2147483648\n",
                 1,
                 " 0 : -5 2 3 -2147483648 \n",
                 {-5, 2, 3, -2147483648.0}},
        // 300000 is skipped, so every later value lands one column to the left.
        ReadCase{"SkippedValueShiftsTheRest",
                 "300000\t5\t6\t7\n1\t2\t3\t4\n",
                 1,
                 " 0 : 5 6 7 1 \n 1 : 2 3 4 ",
                 {5, 6, 7, 1, 2, 3, 4}},
        ReadCase{"TenIntegers",
                 "1 2 3 4 5 6 7 8 9 10",
                 2,
                 twoRowsEcho + " 2 : 9 10 ",
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        ReadCase{"TextEndsReading", "1 2 x 3", 0, " 0 : 1 2 ", {1, 2}},
        ReadCase{"DecimalPointEndsReading", "1 2 3 12.5 6 7 8 9", 1, " 0 : 1 2 3 12 \n", {1, 2, 3, 12}},
        ReadCase{"LoneSignEndsReading", "1 2 3 4 - 5", 1, " 0 : 1 2 3 4 \n", {1, 2, 3, 4}},
        // Numbers beyond the signed 32-bit range are not list values: reading ends there.
        ReadCase{"AboveInt32EndsReading", "1 2 3 4 2147483648 6 7 8", 1, " 0 : 1 2 3 4 \n", {1, 2, 3, 4}},
        ReadCase{"BelowInt32EndsReading",
                 "1 2 3 4 5 -2147483649 7 8",
                 1,
                 " 0 : 1 2 3 4 \n 1 : 5 ",
                 {1, 2, 3, 4, 5}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ConsoleListFile, EchoesOnlyTheFirst25Rows) {
  std::string content;
  for (int r = 0; r < 30; ++r) content += std::to_string(r) + "\t1\t2\t3\n";
  std::ostringstream echo;
  for (int r = 0; r < 25; ++r) echo << ' ' << r << " : " << r << " 1 2 3 \n";
  const auto table = std::make_unique<Table>();
  std::istringstream file(content);
  std::ostringstream out;
  EXPECT_EQ(console::readListValues(file, *table, out), 30);
  EXPECT_EQ(out.str(), echo.str());
  EXPECT_EQ(table->columns[0][29], 29);
}

TEST(ConsoleListFile, StopsAtAFullTable) {
  std::string content;
  for (int r = 0; r <= console::tableRows; ++r) content += std::to_string(r) + "\t1\t2\t3\n";
  const auto table = std::make_unique<Table>();
  std::istringstream file(content);
  std::ostringstream out;
  EXPECT_EQ(console::readListValues(file, *table, out), console::tableRows);
  EXPECT_EQ(table->columns[0][console::tableRows - 1], console::tableRows - 1);
  // Row 60000 would have run over into the next column.
  EXPECT_EQ(table->columns[1][0], 1);
}

TEST(ConsoleListFile, MissingFileReadsNoRowsAndKeepsTheTable) {
  const ScratchDir dir;
  const auto table = std::make_unique<Table>();
  table->columns[2][0] = 7;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(console::readListFile(dir.path() / "hizlist.txt", *table, out, err), 0);
  EXPECT_EQ(out.str(), " okunan liste sayisi 0");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(table->columns[2][0], 7);
}

TEST(ConsoleListFile, WrittenRowsReadBackUnchanged) {
  const ScratchDir dir;
  const auto written = std::make_unique<Table>();
  const std::vector<std::array<double, 4>> rows = {{-2147483648.0, 0, 240000, -5}, {32767, 9999, 999, 99}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < 4; ++c) written->columns[c][r] = rows[r][c];
  }
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_TRUE(console::writeListFile(dir.path() / "hizlist.txt", *written, 2, out, err));
  EXPECT_EQ(out.str(), " rasgele sayi  hizlist.txt  dosyas\xC4\xB1 olarak  kaydedildi 2");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(dir.read("hizlist.txt"), "-2147483648\t0\t240000\t-5\n32767\t9999\t999\t99\n");

  const auto read = std::make_unique<Table>();
  std::ostringstream echo;
  EXPECT_EQ(console::readListFile(dir.path() / "hizlist.txt", *read, echo, err), 2);
  for (std::size_t c = 0; c < 4; ++c) {
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(read->columns[c][r], rows[r][c]) << r << ' ' << c;
  }
}

TEST(ConsoleListFile, NoRowsWriteAnEmptyFileAndConfirmTheAnswer) {
  const ScratchDir dir;
  dir.write("hizlist.txt", "1 2 3 4\n");
  const auto table = std::make_unique<Table>();
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_TRUE(console::writeListFile(dir.path() / "hizlist.txt", *table, -3, out, err));
  EXPECT_EQ(dir.read("hizlist.txt"), "");
  EXPECT_EQ(out.str(), " rasgele sayi  hizlist.txt  dosyas\xC4\xB1 olarak  kaydedildi -3");
}

TEST(ConsoleListFile, FileThatCannotBeCreatedIsReportedOnErrorOnly) {
  const ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "hizlist.txt");
  const auto table = std::make_unique<Table>();
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_FALSE(console::writeListFile(dir.path() / "hizlist.txt", *table, 1, out, err));
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("hizlist.txt"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line: " << err.str();
}

}  // namespace

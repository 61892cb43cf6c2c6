// "Bilgiyi hesapla" through the real button: the estimate, the 28-digit line against the exact value, Edit3,
// the progress bar and what the handler leaves in the arrays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/conversions.h"
#include "table/time_estimate.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/residue_numbers.h"
#include "tests/window_fixture.h"
#include "window/form1.h"
#include "window/memo_lines.h"

namespace {

using ::testing::_;
using ::testing::ElementsAre;

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
// With the full cap, the Mekan case of LargestTablesGiveTheExactDigits types 2000001 into Edit1 so
// that the count goes above the cap.
constexpr int largeRows = table::rowCap;
#else
constexpr int largeRows = 50'000;  // Debug and sanitizer builds
#endif

// Every successful click ends with these lines, then the 28-digit line, then done and slashes, in
// the order resultLines builds. The leading spaces are part of the comparison.
const std::string stars = " **************************";
const std::string done = " Bilgi HESAPLANDI ";
const std::string slashes = " /////////////////////////////////";

using reference::ZamanParts;
using table::Workload;

// A workload with, for Zaman, the states of its check boxes.
struct Choice {
  Workload workload;
  ZamanParts parts;
};
constexpr Choice dalga{Workload::dalga, {}};
constexpr Choice parca{Workload::parca, {}};
constexpr Choice mekan{Workload::mekan, {}};
// Zaman with both check boxes ticked. With neither ticked (zamanNeither) the handler prints 28
// zeros and leaves the progress bar at 0, as ExamplesOfTheWorkloads checks.
constexpr Choice zaman{Workload::zaman, {true, true}};
constexpr Choice zamanRunningSum{Workload::zaman, {true, false}};
constexpr Choice zamanProduct{Workload::zaman, {false, true}};
constexpr Choice zamanNeither{Workload::zaman, {false, false}};

// Tests click the real Button4 on the window that WindowTest provides. They read Memo1, Edit1,
// Edit3, the progress bar and the shared residue arrays afterwards.
class HesaplaTest : public WindowTest {
 protected:
  void choose(Choice choice) { select(choice.workload, choice.parts); }

  // Clicks "Bilgiyi hesapla" and returns the lines it added to Memo1.
  std::vector<std::string> hesapla(const std::string& rowCount) {
    form->Edit1->setText(rowCount);
    // Memo1 is snapshotted before the click so that only the lines this click adds are returned,
    // whatever earlier clicks left.
    const std::vector<std::string> before = form->Memo1->lines().all();
    click(form->Button4);
    // Any error dialog from a click through this helper fails the test.
    // BadRowCountChangesNothingButTheBar clicks Button4 itself because it expects one.
    EXPECT_TRUE(Application->shownErrors().empty());
    const std::vector<std::string> after = form->Memo1->lines().all();
    // The size check comes first, so std::equal only runs when after is at least as long as
    // before. The test fails if the handler cleared or rewrote earlier lines.
    if (after.size() < before.size() || !std::equal(before.begin(), before.end(), after.begin())) {
      ADD_FAILURE() << "lines are only appended";
      // An empty result also makes the callers' size and content checks fail.
      return {};
    }
    // The appended tail: for example, 13 lines before and 17 after return the last 4.
    return {after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()};
  }

  // The four closing lines with the digit line of the value.
  static std::vector<std::string> resultLines(const reference::cpp_int& value) {
    return {stars, reference::digitLineOf(value), done, slashes};
  }
};

TEST_F(HesaplaTest, ExamplesOfTheWorkloads) {
  struct Case {
    const char* name;
    reference::Rows rows;
    const char* rowCount;
    Choice choice;
    // The whole 28-character line, padded with zeros on the left. A negative value shows as M
    // minus its size, as the -4 Mekan case shows.
    const char* digits;
  };
  // clang-format off
  const Case cases[] = {
    {"Dalga, two rows", {{1, 2, 3, 4}, {5, 6, 7, 8}}, "2", dalga, "0000000000000000000000000120"},
    {"Parça, two rows", {{1, 2, 3, 4}, {5, 6, 7, 8}}, "2", parca, "0000000000000000000000000280"},
    {"Mekan, two rows", {{1, 2, 3, 4}, {5, 6, 7, 8}}, "2", mekan, "0000000000000000000000000608"},
    {"Zaman, two rows", {{1, 2, 3, 4}, {5, 6, 7, 8}}, "2", zaman, "0000000000000000000000001568"},
    {"Zaman n=n+e+c-d", {{1, 2, 3, 4}, {5, 6, 7, 8}}, "2", zamanRunningSum, "0000000000000000000000001376"},
    {"Zaman n=n+h*d", {{1, 2, 3, 4}, {5, 6, 7, 8}}, "2", zamanProduct, "0000000000000000000000000192"},
    {"Zaman, neither", {{1, 2, 3, 4}, {5, 6, 7, 8}}, "2", zamanNeither, "0000000000000000000000000000"},
    {"Dalga, all ones", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, "3", dalga, "0000000000000000000000000009"},
    {"Parça, all ones", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, "3", parca, "0000000000000000000000000054"},
    {"Mekan, all ones", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, "3", mekan, "0000000000000000000000000081"},
    {"Zaman, all ones", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, "3", zaman, "0000000000000000000000000081"},
    {"Zaman, running totals summing to 15", {{7, 0, 1, 1}, {-9, 0, 0, 0}}, "2", zaman, "0000000000000000000000000030"},
    {"Mekan -4 shows as M - 4", {{0, 5, 1, 1}}, "1", mekan, "0000117288381359406970983266"},
    {"no rows", {{1, 2, 3, 4}}, "0", mekan, "0000000000000000000000000000"},
    {"negative row count", {{1, 2, 3, 4}}, "-4", zaman, "0000000000000000000000000000"},
  };
  // clang-format on
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    loadRows(test.rows);
    choose(test.choice);
    // Edit3 is seeded so the test can show that every workload except Parça leaves it untouched.
    form->Edit3->setText("kept");
    EXPECT_EQ(hesapla(test.rowCount), (std::vector<std::string>{stars, test.digits, done, slashes}));
    if (test.choice.workload != Workload::parca) {
      EXPECT_EQ(form->Edit3->text(), "kept");
    }
    // A sweep runs unless Zaman has both check boxes clear. When one runs, the bar ends at 19 of
    // its 0..20 range, even for 0 or negative row counts.
    const bool sweeps =
        test.choice.workload != Workload::zaman || test.choice.parts.runningSum || test.choice.parts.product;
    EXPECT_EQ(form->ProgressBar1->min(), 0);
    EXPECT_EQ(form->ProgressBar1->max(), 20);
    EXPECT_EQ(form->ProgressBar1->position(), sweeps ? 19 : 0);
  }
}

TEST_F(HesaplaTest, ParcaShowsItsValueInEdit3) {
  loadRows({{1, 2, 3, 4}, {5, 6, 7, 8}});
  choose(parca);
  hesapla("2");
  EXPECT_EQ(form->Edit3->text(), "280");
  // Zero rows give the value 0, and Edit3 shows it instead of keeping the earlier 280.
  hesapla("0");
  EXPECT_EQ(form->Edit3->text(), "0");
  // A value at or above M, or a negative one, shows reduced modulo M.
  loadRows({{-3, 0, 1, 0}});
  hesapla("1");
  // The expected text is FloatToStr of a double, so it follows that conversion's rendering of M -
  // 3 rather than the exact 28 digits.
  EXPECT_EQ(form->Edit3->text(), FloatToStr(117288381359406970983267.0));
}

TEST_F(HesaplaTest, EstimateLineComesFirstFrom465Rows) {
  choose(parca);
  EXPECT_EQ(hesapla("100").size(), 4u) << "the start-up table of 100 rows";
  // 464 rows still give only the four closing lines. From 465 on, an estimate line comes before
  // the stars.
  EXPECT_EQ(hesapla("464").size(), 4u);
  const std::vector<std::string> lines = hesapla("465");
  ASSERT_EQ(lines.size(), 5u);
  // The estimate line must equal the one timeEstimateLine makes for Parça at 465 rows.
  EXPECT_EQ(lines[0], *window::timeEstimateLine(table::Workload::parca, 465));
  EXPECT_EQ(lines[1], stars);
  choose(zaman);
  // For Zaman the estimate line comes from zamanEstimateLine with the quadLoopYears of the
  // estimate for 1000 rows. The digit line is matched by _ and left unchecked here.
  EXPECT_THAT(hesapla("1000"), ElementsAre(window::zamanEstimateLine(table::timeEstimate(1000).quadLoopYears),
                                           stars, _, done, slashes));
}

TEST_F(HesaplaTest, BadRowCountChangesNothingButTheBar) {
  choose(mekan);
  // A valid click first, so Memo1 has content that the failing click must leave alone.
  hesapla("100");
  // Moving the bar off 0 lets the test see the reset that the failing click still performs.
  form->ProgressBar1->setPosition(7);
  // residueCounts is indexed by residue, column and modulus index. Residue 3 under index 19 lies
  // inside what a click counts, so keeping 42 shows the bad text stops the handler before
  // counting.
  residueArrays().residueCounts[3][1][19] = 42;
  residueArrays().residueCounts[61][1][19] = 43;  // beyond the residues of 61: not the handler's
  const std::vector<std::string> memo = form->Memo1->lines().all();
  form->Edit1->setText("12a");
  click(form->Button4);
  // Exactly one error is shown for the text "12a".
  ASSERT_EQ(Application->shownErrors().size(), 1u);
  EXPECT_EQ(form->Memo1->lines().all(), memo);
  EXPECT_EQ(form->ProgressBar1->position(), 0);
  EXPECT_EQ(form->ProgressBar1->max(), 20);
  EXPECT_EQ(residueArrays().residueCounts[3][1][19], 42);
  EXPECT_EQ(residueArrays().residueCounts[61][1][19], 43);
}

// The counts of the last click stay; the residue table is not the click's: its counts come straight from the
// values, and "Bilgiyi oku" reduces the table itself before it reads it.
TEST_F(HesaplaTest, ArraysKeepTheCountsOfTheLastClickAndTheResiduesAsTheyWere) {
  loadRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {-7, 0, 0, 0}});
  residueArrays().residues[2][3][19] = 99;
  residueArrays().residues[3][0][4] = 98;
  choose(dalga);
  hesapla("3");
  EXPECT_EQ(residueArrays().residueCounts[1][0][2], 3);  // 1, 5 and 9 are odd
  EXPECT_EQ(residueArrays().residueCounts[12][3][19], 1);
  // The second click replaces the counts rather than adding to them: 3 odd values become 4, not 7.
  hesapla("4");
  EXPECT_EQ(residueArrays().residueCounts[1][0][2], 4);
  EXPECT_EQ(residueArrays().residueCounts[3][0][4], 1);  // -7 mod 5
  // Planted residues survive both clicks, because the counts are taken from the values without
  // writing the residue table.
  EXPECT_EQ(residueArrays().residues[2][3][19], 99);
  EXPECT_EQ(residueArrays().residues[3][0][4], 98);
}

// Seeded random tables of the largest size: the 28-digit line of every workload and check-box choice
// against the exact value, with Edit1 above the cap for one of them.
TEST_F(HesaplaTest, LargestTablesGiveTheExactDigits) {
  const unsigned seed = 20251218;
  std::mt19937 random(seed);
  for (int r = 0; r < largeRows; ++r) {
    // Each raw 32-bit draw is cast to int32, so values span the whole signed range.
    for (int c = 0; c < table::columns; ++c) valueTable()[r][c] = static_cast<std::int32_t>(random());
  }
  // The exact values are computed once from the table and compared against every choice below.
  const reference::ExactSums values = reference::exactSumsByClosedForms({valueTable(), largeRows});
  const std::string rowCount = std::to_string(largeRows);
  // zamanNeither is left out. Its value of 0 is covered in ExamplesOfTheWorkloads.
  for (const Choice choice : {dalga, parca, mekan, zaman, zamanRunningSum, zamanProduct}) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + describe(choice.workload, choice.parts));
    choose(choice);
    // A count above the cap must give the same digits as the cap itself, so the handler works on
    // at most rowCap rows.
    const bool aboveCap = choice.workload == Workload::mekan && largeRows == table::rowCap;
    const std::vector<std::string> lines = hesapla(aboveCap ? "2000001" : rowCount);
    // The estimate line plus the four closing lines. The estimate itself is not compared.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              resultLines(values.of(choice.workload, choice.parts)));
    if (aboveCap) {
      EXPECT_EQ(form->Edit1->text(), "2000001") << "the text stays as typed";
    }
  }
}

}  // namespace

// "Bilgiyi oku" through the real button: the workloads in residues, rebuilt into the number shown.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/conversions.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/extended_loops.h"
#include "tests/reference/residue_numbers.h"
#include "tests/window_fixture.h"

namespace {

using reference::cpp_int;
using reference::Rows;
using reference::Workload;

// Drives the real form. The clock is read just before and just after each click so that the
// stamped line in Memo1 can be matched.
class ReadTest : public WindowTest {
 protected:
  // Selects the workload, types X and clicks "Bilgiyi oku"; the lines it appended to Memo1.
  std::vector<std::string> read(Workload workload, const std::string& rowCount) {
    click(radioButton(workload));
    form->Edit1->setText(rowCount);
    // Memo1 may still hold lines from earlier reads in the same test, so the count taken before
    // the click marks where this click's lines begin.
    const std::size_t linesBefore = form->Memo1->lines().count();
    before = Time();
    click(form->Button3);
    after = Time();
    const std::vector<std::string> lines = form->Memo1->lines().all();
    EXPECT_GE(lines.size(), linesBefore) << "lines are only appended";
    // If Memo1 shrank, nothing is returned, so the slice below never starts past the end.
    if (lines.size() < linesBefore) return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end()};
  }

  // The start and end stamps of the click, the label and the value.
  ::testing::AssertionResult isStampedLine(const std::string& line, const std::string& value) const {
    // The clock may tick between the stamps taken around the click. The line's start and end
    // stamps may therefore each be either one, and all four pairings are tried.
    const std::string stamps[] = {TimeToStr(before), TimeToStr(after)};
    for (const std::string& start : stamps) {
      for (const std::string& end : stamps) {
        if (line == start + " : " + end + " : Bilgiyi okundu : " + value)
          return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure() << "\"" << line << "\" is no stamped line for " << value;
  }

  // Edit3 and the lines of a run that showed `value` (with Dalga's own line first when dalgaText is given).
  void expectShown(const std::vector<std::string>& lines, const std::string& value,
                   const std::string* dalgaText = nullptr) const {
    EXPECT_EQ(form->Edit3->text(), value);
    // Dalga's own line comes first, which moves the separator and the stamped line down by one.
    // Exactly two lines, or three for Dalga, must have been appended.
    const std::size_t first = dalgaText ? 1 : 0;
    ASSERT_EQ(lines.size(), first + 2);
    if (dalgaText) {
      EXPECT_EQ(lines[0], "  Bilgi sayıldı  : " + *dalgaText);
    }
    EXPECT_EQ(lines[first], " **************************");
    EXPECT_TRUE(isStampedLine(lines[first + 1], value));
    EXPECT_TRUE(Application->shownErrors().empty());
  }

  TTime before;
  TTime after;
};

// With these rows and X = 2, Dalga is (3+7)*(4+8) = 120 and Parça is 2*((1+5)+(2+6))*(3+7) = 280.
const Rows twoRows = {{1, 2, 3, 4}, {5, 6, 7, 8}};

TEST_F(ReadTest, SmallTablesShowTheExactResults) {
  loadRows(twoRows);
  struct Row {
    Workload workload;
    const char* shown;
    int position;  // where the progress bar ends
  };
  const Row rows[] = {
      {Workload::parca, "280", 19},
      {Workload::mekan, "608", 19},
      {Workload::zaman, "1568", 19},
      {Workload::dalga, "120", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    const auto lines = read(row.workload, "2");
    const std::string dalgaText = "120";
    expectShown(lines, row.shown, row.workload == Workload::dalga ? &dalgaText : nullptr);
    EXPECT_EQ(form->ProgressBar1->min(), 0);
    EXPECT_EQ(form->ProgressBar1->max(), 20);
    EXPECT_EQ(form->ProgressBar1->position(), row.position);
    // Modulus index 19 holds 61, so 8 reduces to 8. Finding it after every workload, Dalga
    // included, shows the table is reduced whichever workload runs.
    EXPECT_EQ(residueArrays().residues[1][3][19], 8) << "the table is reduced for every workload";
  }
}

// 1568 is Zaman with both parts counted. The read still shows it in each listed check-box state,
// so reading looks at neither box.
TEST_F(ReadTest, ZamanIgnoresTheCheckBoxes) {
  loadRows(twoRows);
  const bool states[][2] = {{false, true}, {true, false}, {false, false}};
  for (const auto& state : states) {
    click(form->RadioButton3);
    form->CheckBox1->setChecked(state[0]);
    form->CheckBox2->setChecked(state[1]);
    expectShown(read(Workload::zaman, "2"), "1568");
  }
}

// One row {0, 5, 1, 1} gives Mekan 1*1 - 5 + 5*0 = -4. The window shows it as M - 4, printed as a
// double.
TEST_F(ReadTest, NegativeResultShowsAsMMinusIt) {
  loadRows({{0, 5, 1, 1}});
  const auto lines = read(Workload::mekan, "1");
  // FloatToStr writes the C locale's decimal point, so the expected text is built with that
  // character rather than a fixed '.'.
  const std::string separator = std::localeconv()->decimal_point;
  expectShown(lines, "1" + separator + "17288381359407E23");
  EXPECT_EQ(form->Edit3->text(), FloatToStr(reference::shownValueOf(-4)));
}

// Three rows give Parça 3*(15+18)*21 = 2079. Modulus index 4 is 5, so 5 and 10 reduce to 0 and 11
// to 1. That row 2 is reduced shows that all three rows in use are covered.
TEST_F(ReadTest, ParcaLeavesTheResiduesOfTheRowsInUse) {
  loadRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  expectShown(read(Workload::parca, "3"), "2079");
  EXPECT_EQ(residueArrays().residues[2][3][19], 12);
  EXPECT_EQ(residueArrays().residues[1][0][4], 0) << "5 mod 5";
  EXPECT_EQ(residueArrays().residues[2][1][4], 0) << "10 mod 5";
  EXPECT_EQ(residueArrays().residues[2][2][4], 1) << "11 mod 5";
}

// A count of 0 or below is a valid number that selects no rows. Every workload shows 0, the bar
// keeps its maximum of 20, and Edit1 keeps the typed text.
TEST_F(ReadTest, NoRowsShowZero) {
  loadRows(twoRows);
  for (const char* rowCount : {"0", "-5"}) {
    for (const Workload workload : {Workload::dalga, Workload::parca, Workload::mekan, Workload::zaman}) {
      SCOPED_TRACE(rowCount);
      const std::string zero = "0";
      expectShown(read(workload, rowCount), "0", workload == Workload::dalga ? &zero : nullptr);
      EXPECT_EQ(form->ProgressBar1->max(), 20);
      EXPECT_EQ(form->Edit1->text(), rowCount);
    }
  }
}

// With columns 2 and 3 set to 1 in 25 rows, Dalga is 25*25 = 625. The bar's position ends at its
// maximum of 20.
TEST_F(ReadTest, DalgaFillsTheBarPastItsMaximum) {
  for (int r = 0; r < 25; ++r) valueTable()[r][2] = valueTable()[r][3] = 1;
  const std::string shown = "625";
  expectShown(read(Workload::dalga, "25"), shown, &shown);
  EXPECT_EQ(form->ProgressBar1->position(), 20);
}

// Empty text, letters, trailing letters and one above INT32_MAX must each show exactly one error.
// Memo1, Edit3 and the bar must stay as they were. Clearing the errors after each text keeps that
// count per text.
TEST_F(ReadTest, TextThatIsNoNumberChangesNothing) {
  form->Edit3->setText("önceki");
  form->ProgressBar1->setMax(50);
  form->ProgressBar1->setPosition(7);
  for (const char* text : {"", "abc", "12a", "2147483648"}) {
    const auto lines = read(Workload::parca, text);
    EXPECT_TRUE(lines.empty()) << text;
    EXPECT_EQ(form->Edit3->text(), "önceki") << text;
    EXPECT_EQ(form->ProgressBar1->max(), 50) << text;
    EXPECT_EQ(form->ProgressBar1->position(), 7) << text;
    EXPECT_EQ(Application->shownErrors().size(), 1u) << text;
    Application->clearShownErrors();
  }
}

// Seeded random tables of full 32-bit values: the number shown is the exact result modulo M, rebuilt as
// the window's double; Dalga's is the residue image of its double result.
TEST_F(ReadTest, RandomTablesAgainstTheExactResultModuloM) {
  // A new seed on each run, kept in the trace so that a failing table can be rebuilt.
  const auto seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round < 4; ++round) {
    for (const Workload workload : {Workload::dalga, Workload::parca, Workload::mekan, Workload::zaman}) {
      // The window's loops take X^2 steps for Dalga and up to X^4 for the others, which is why
      // Dalga may take up to 40 rows and the rest at most 6.
      const int rowCount =
          std::uniform_int_distribution<int>(1, workload == Workload::dalga ? 40 : 6)(random);
      // Small values in the first round keep every sum exact in doubles as well.
      for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < 4; ++c) {
          const auto draw = static_cast<std::int32_t>(random());
          // Later rounds mix INT32_MIN and INT32_MAX in among full 32-bit draws, to reach the
          // edges of the value range.
          valueTable()[r][c] = round == 0      ? draw % 1000
                               : draw % 9 == 0 ? INT32_MIN
                               : draw % 9 == 1 ? INT32_MAX
                                               : draw;
        }
      }
      SCOPED_TRACE("round " + std::to_string(round) + ", workload " +
                   std::to_string(static_cast<int>(workload)) + ", X = " + std::to_string(rowCount));
      const auto lines = read(workload, std::to_string(rowCount));
      const reference::Table table(valueTable(), rowCount);
      // The closed forms give the exact sum in O(X). For Parça, Mekan and Zaman, its image modulo
      // M, rebuilt as a double by shownValueOf, is what Edit3 must show.
      const cpp_int exact = reference::exactSumsByClosedForms(table).of(workload);
      // Dalga's shown number comes from its double result rather than from the exact sum.
      // windowDirect replays the window's arithmetic, and that double, taken as an integer, is
      // what gets reduced.
      if (workload == Workload::dalga) {
        const double a = reference::windowDirect(Workload::dalga, table);
        if (round == 0) {
          // This only checks the replay itself: with no rounding it must equal the closed form.
          ASSERT_EQ(cpp_int(a), exact);
        }
        const std::string aText = FloatToStr(a);
        expectShown(lines, FloatToStr(reference::shownValueOf(cpp_int(a))), &aText);
      } else {
        expectShown(lines, FloatToStr(reference::shownValueOf(exact)));
      }
      // A failed ASSERT inside expectShown only leaves that helper. The test therefore checks for
      // a fatal failure itself and stops, rather than piling later rounds onto the trace.
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace

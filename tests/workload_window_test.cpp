// The workload buttons "Bilgiyi say" and "Bilgiyi topla" and the workload selection, through the real
// controls.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTimer>
#include <clocale>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/conversions.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/known_tables.h"
#include "tests/scoped_locale.h"
#include "tests/window_fixture.h"

namespace {

using reference::Rows;
using reference::Workload;
using reference::ZamanParts;

// Drives the window's workload radio buttons and its two run buttons through the real controls,
// and checks the memo lines, Edit3, the progress bar and the recorded error messages against
// reference tables. Each test loads rows into the table, writes their count into Edit1, selects a
// workload and clicks through run(). run() keeps only the lines the click appended, plus the time
// of day just before and just after, so that time-stamped lines can be matched exactly. Expected
// values come from knownCases() and are formatted with FloatToStr, the same as the window's text.
enum class Way { direct, summed };  // "Bilgiyi say", "Bilgiyi topla"

// The button's caption, used to label failure messages.
const char* name(Way way) {
  return way == Way::direct ? "Bilgiyi say" : "Bilgiyi topla";
}

// Adds helpers shared by every test: loading a table with its count, clicking a run button, and
// the expected report lines and final bar position.
class WorkloadWindowTest : public WindowTest {
 protected:
  // Rows 0.. of the table and their count in Edit1.
  void loadRowsAndCount(const Rows& rows) {
    loadRows(rows);
    // The handlers read the row count from Edit1 as decimal text, so it must match the number of
    // rows loaded.
    form->Edit1->setText(std::to_string(rows.size()));
  }

  TButton* button(Way way) const { return way == Way::direct ? form->Button2 : form->Button5; }

  // Clicks the button and returns the memo lines the click appended, with the time of day as text just
  // before and just after it.
  struct Run {
    std::vector<std::string> added;
    std::string before;
    std::string after;
  };
  Run run(Way way) {
    // Counted before the click, so that lines already in the memo (the code listing, earlier runs)
    // are excluded from added.
    const std::size_t linesBefore = form->Memo1->lines().count();
    Run result;
    // Taken before and after the click; a run that crosses a second boundary gives two different
    // texts, and either may appear in the line.
    result.before = TimeToStr(Time());
    click(button(way));
    result.after = TimeToStr(Time());
    const auto& lines = form->Memo1->lines().all();
    // If the memo ends up shorter than before, added stays empty instead of starting past the end.
    if (lines.size() >= linesBefore) result.added.assign(lines.begin() + linesBefore, lines.end());
    return result;
  }

  // The line is start time, separator, end time, label and value text, with both times taken during the run.
  static bool isTimeStamped(const std::string& line, const Run& run, const std::string& separator,
                            const std::string& label, const std::string& value) {
    const std::string tail = label + value;
    for (const std::string& start : {run.before, run.after}) {
      for (const std::string& end : {run.before, run.after}) {
        // The end time cannot be earlier than the start. With before "12:00:00" and after
        // "12:00:01", the pairs (before, before), (before, after) and (after, after) are accepted,
        // but (after, before) is not; equal texts make all four pairs the same.
        if (start == run.after && end == run.before && start != end) continue;
        if (line == start + separator + end + tail) return true;
      }
    }
    return false;
  }

  // The lines one run appends, checked against the value text.
  static void expectReport(Way way, Workload w, const Run& run, const std::string& value,
                           const std::string& what) {
    // The direct button appends a separator line and one time-stamped line; the summed button
    // appends a single line whose layout depends on the workload.
    if (way == Way::direct) {
      ASSERT_EQ(run.added.size(), 2u) << what;
      EXPECT_EQ(run.added[0], " -------------------------------") << what;
      EXPECT_TRUE(isTimeStamped(run.added[1], run, " : ", " : Bilgiyi sayıldı : ", value))
          << what << ": " << run.added[1];
      return;
    }
    ASSERT_EQ(run.added.size(), 1u) << what;
    const std::string& line = run.added[0];
    switch (w) {
      case Workload::dalga:
        EXPECT_EQ(line, "Bilgi toplandı " + value) << what;
        break;
      case Workload::parca:
      case Workload::mekan:
        EXPECT_TRUE(isTimeStamped(line, run, " : ", "  Bilgi toplandı : ", value)) << what << ": " << line;
        break;
      case Workload::zaman:
        EXPECT_TRUE(isTimeStamped(line, run, "  ", " : Bilgi toplandı ", value)) << what << ": " << line;
        break;
    }
  }

  // Where the bar stands after a run over x rows.
  static int finalPosition(Way way, Workload w, ZamanParts parts, int x) {
    // An empty table leaves the bar at 0. The direct loops and Dalga leave it at the last outer
    // index, x - 1.
    if (x <= 0) return 0;
    if (way == Way::direct || w == Workload::dalga) return x - 1;
    switch (w) {
      case Workload::parca:
        return x;
      case Workload::mekan:
        // For x = 3 this gives 1 + 1 = 2; for x = 4, 2 + 1 = 3.
        return x / 2 + (x - 1) / 2;
      default:
        // Only Zaman reaches here: the bar moves only while the running-sum part runs.
        return parts.runningSum ? x - 1 : 0;
    }
  }
};

TEST_F(WorkloadWindowTest, KnownTablesBothWays) {
  for (Way way : {Way::direct, Way::summed}) {
    for (const reference::KnownCase& c : reference::knownCases()) {
      const std::string what = std::string(name(way)) + ", " + c.table + ", " + describe(c.workload, c.parts);
      loadRowsAndCount(c.rows);
      select(c.workload, c.parts);
      // The bar is reset and Edit3 is seeded with "1453", so the test can tell that the direct run
      // overwrites Edit3 and the summed run clears it.
      form->ProgressBar1->setPosition(0);
      form->Edit3->setText("1453");
      const Run result = run(way);
      // The message is built only on failure, so [0] is read only when the list is not empty.
      ASSERT_TRUE(Application->shownErrors().empty()) << what << ": " << Application->shownErrors()[0];
      const std::string value = FloatToStr(c.expected);
      EXPECT_EQ(form->Edit3->text(), way == Way::direct ? value : "") << what;
      expectReport(way, c.workload, result, value, what);
      const int x = static_cast<int>(c.rows.size());
      EXPECT_EQ(form->ProgressBar1->min(), 0) << what;
      // The bar's range is 0..x, set from the row count.
      EXPECT_EQ(form->ProgressBar1->max(), x) << what;
      EXPECT_EQ(form->ProgressBar1->position(), finalPosition(way, c.workload, c.parts, x)) << what;
      EXPECT_EQ(form->Edit1->text(), std::to_string(x)) << what;
    }
  }
}

TEST_F(WorkloadWindowTest, RunsAppendAndKeepEarlierLines) {
  loadRowsAndCount({{1, 2, 3, 4}, {5, 6, 7, 8}});
  select(Workload::parca, {});
  const Run first = run(Way::direct);
  const Run second = run(Way::direct);
  const Run third = run(Way::summed);
  const auto& lines = form->Memo1->lines().all();
  ASSERT_EQ(lines.size(), 11u + 2 + 2 + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.begin() + 13), first.added);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.begin() + 15), second.added);
  EXPECT_EQ(lines.back(), third.added.at(0));
  EXPECT_TRUE(isTimeStamped(lines[12], first, " : ", " : Bilgiyi sayıldı : ", "280"));
}

// A bad count in Edit1 must show exactly one error and append nothing. The bar is preset to max 50
// and position 7 to prove the run never reached it.
TEST_F(WorkloadWindowTest, BadRowCountsStopBeforeAnyLine) {
  struct Case {
    const char* edit1;
    const char* error;  // part of the message shown
    const char* edit3;  // Edit3 afterwards
  };
  const Case cases[] = {
      {"abc", "'abc'", "1453"},  // conversion error: nothing changed
      {"1.5", "'1.5'", "1453"},
      {"-3", "(-3)", ""},  // Edit3 cleared, then the bar rejects the range
  };
  loadRowsAndCount({{1, 2, 3, 4}, {5, 6, 7, 8}});
  for (Way way : {Way::direct, Way::summed}) {
    for (Workload w : {Workload::dalga, Workload::zaman}) {
      for (const Case& c : cases) {
        const std::string what = std::string(name(way)) + ", " + reference::name(w) + ", Edit1 " + c.edit1;
        select(w, {});
        form->Edit1->setText(c.edit1);
        form->Edit3->setText("1453");
        form->ProgressBar1->setMax(50);
        form->ProgressBar1->setPosition(7);
        // Cleared each time, so the count checked below is this run's only.
        Application->clearShownErrors();
        const Run result = run(way);
        ASSERT_EQ(Application->shownErrors().size(), 1u) << what;
        EXPECT_NE(Application->shownErrors()[0].find(c.error), std::string::npos)
            << what << ": " << Application->shownErrors()[0];
        EXPECT_TRUE(result.added.empty()) << what;
        // The memo still holds only the code listing: 11 lines for Dalga, 13 for Zaman.
        EXPECT_EQ(form->Memo1->lines().count(), w == Workload::dalga ? 11u : 13u) << what;
        EXPECT_EQ(form->Edit3->text(), c.edit3) << what;
        EXPECT_EQ(form->Edit1->text(), c.edit1) << what;
        EXPECT_EQ(form->ProgressBar1->max(), 50) << what;
        EXPECT_EQ(form->ProgressBar1->position(), 7) << what;
      }
    }
  }
}

// Each radio button: the memo holds exactly its workload's code, and the controls it shows or hides.
TEST_F(WorkloadWindowTest, SelectionShowsTheCodeAndTheColumnsInUse) {
  const std::vector<std::string> parca = {
      " int mekan[1000004][4];",
      " ",
      " double a,b,c,d,e,x;int i,j,k; e=0",
      " ",
      " for (i=0;i<x; i++) {  a= (double) mekan[i][0];",
      " ",
      " for (j=0;j<x; j++) {  b= (double) mekan[j][1]; d=a+b; ",
      " ",
      " for (k=0;k<x; k++) {  c= (double) mekan[k][2]; e=e+d*c; } } }",
      " ",
      " Edit3->Text=FloatToStr(e); } ",
  };
  const std::vector<std::string> mekan = {
      " int mekan[1000004][4];",
      " ",
      " double a,b,c,d,e,x,h;int i,j,k,l,n; e=0, n=0 ",
      " ",
      " for (i=0; i<x; i++) { a= (double)   mekan[i][3];",
      " ",
      " for (j=0; j<x; j++) { b=  (double)   mekan[j][2]; c=a * b; ",
      " ",
      " for (k=0; k<x; k++) { d=  (double)   mekan[k][1]; e=c - d; ",
      " ",
      " for (l=0; l<x; l++)  { h=  (double)   mekan[l][0]; n=n+e+ h*d; } }  }  } ",
      " ",
      " Edit3->Text=FloatToStr(n); } ",
  };
  // Zaman's listing differs from Mekan's only in the k loop, where e accumulates instead of being
  // reassigned.
  std::vector<std::string> zaman = mekan;
  zaman[8] = " for (k=0; k<x; k++) { d=  (double)   mekan[k][1]; e=e+c - d; ";
  const std::vector<std::string> dalga = {
      " int mekan[1000004][4];d=0; ",
      " ",
      " double a,b,c,d,e,x;int i,j,k; e=0;",
      " ",
      " for (i=0;i<x; i++) {  a=  mekan[i][2];",
      " ",
      " for (j=0;j<x; j++) {  b=  mekan[j][3];",
      " ",
      " c=a*b;d=d+c; } }  ",
      " ",
      " cout<<c;   ",
  };

  struct Step {
    Workload workload;
    const std::vector<std::string>& code;
    bool visible[6];  // ListBox1..4, CheckBox1, CheckBox2
  };
  // In sequence: each handler's settings, and ListBox3 never hidden.
  const Step steps[] = {
      {Workload::zaman, zaman, {true, true, true, true, true, true}},
      {Workload::dalga, dalga, {false, false, true, true, false, false}},
      {Workload::parca, parca, {true, true, true, false, false, false}},
      {Workload::dalga, dalga, {false, false, true, true, false, false}},
      {Workload::mekan, mekan, {true, true, true, true, false, false}},
      {Workload::zaman, zaman, {true, true, true, true, true, true}},
      {Workload::parca, parca, {true, true, true, false, false, false}},
  };
  // A line added beforehand shows that each selection replaces the whole memo rather than
  // appending to it.
  form->Memo1->lines().add("a result line");
  for (const Step& s : steps) {
    select(s.workload, {});  // with both parts, as they start
    EXPECT_TRUE(radioButton(s.workload)->checked());
    EXPECT_EQ(form->Memo1->lines().all(), s.code) << reference::name(s.workload);
    const TControl* controls[] = {form->ListBox1, form->ListBox2,  form->ListBox3,
                                  form->ListBox4, form->CheckBox1, form->CheckBox2};
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(controls[k]->visible(), s.visible[k])
          << reference::name(s.workload) << ", " << controls[k]->name();
    }
    // CheckBox3 stays hidden whatever workload is selected.
    EXPECT_FALSE(form->CheckBox3->visible());
  }
  EXPECT_TRUE(Application->shownErrors().empty());
}

// Unchecking CheckBox1 leaves the code listing unchanged. Selecting another radio button hides the
// box without resetting it, and the next selection shows it again, still unchecked.
TEST_F(WorkloadWindowTest, CheckBoxesKeepTheirStateAcrossSelections) {
  select(Workload::zaman, {false, true});
  const std::vector<std::string> code = form->Memo1->lines().all();
  EXPECT_FALSE(form->CheckBox1->checked()) << "a click only toggles the box";
  EXPECT_EQ(form->Memo1->lines().all(), code);
  click(form->RadioButton2);
  EXPECT_FALSE(form->CheckBox1->visible());
  EXPECT_FALSE(form->CheckBox1->checked());
  EXPECT_TRUE(form->CheckBox2->checked());
  click(form->RadioButton3);
  EXPECT_TRUE(form->CheckBox1->visible());
  EXPECT_FALSE(form->CheckBox1->checked());
}

// Under the Turkish locale a result of 16 digits and more shows in exponent form with a decimal comma.
TEST_F(WorkloadWindowTest, TurkishLocaleWritesADecimalComma) {
  const ScopedLocale turkish(LC_ALL, "tr_TR.UTF-8");
  ASSERT_TRUE(turkish.set()) << "tr_TR.UTF-8 is not installed: run scripts/install-test-deps.sh";
  // A comma here proves the locale took effect before any text is compared.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // (2^31 - 1)^2 = 4,611,686,014,132,420,609.
  loadRowsAndCount({{0, 0, 2147483647, 2147483647}});
  // FloatToStr rounds to 15 significant digits and writes the exponent form with the locale's
  // comma.
  const std::string value = "4,61168601413242E18";
  for (Way way : {Way::direct, Way::summed}) {
    select(Workload::dalga, {});
    const Run result = run(way);
    EXPECT_EQ(form->Edit3->text(), way == Way::direct ? value : "") << name(way);
    expectReport(way, Workload::dalga, result, value, name(way));
  }
  // A line with times: 2·(2^31 - 1)^2 = 9,223,372,028,264,841,218.
  loadRowsAndCount({{2147483647, 2147483647, 2147483647, 0}});
  select(Workload::parca, {});
  const Run parca = run(Way::summed);
  expectReport(Way::summed, Workload::parca, parca, "9,22337202826484E18", "Parça");
}

// The bar moves while the loops run, drawn by itself; a click made meanwhile is not handled, neither during
// the run nor after it.
TEST_F(WorkloadWindowTest, BarMovesDuringALongRun) {
  // Large enough that the run spans many event-loop turns, so repaints and the timer can fire in
  // the middle of it.
  constexpr int x = 5000;  // Mekan's regrouped sums: 2·X^2 steps, X^2 of them setting the position
  for (int r = 0; r < x; ++r) {
    // Values 0..6 keep every sum small.
    for (int c = 0; c < table::columns; ++c) valueTable()[r][c] = (r + c) % 7;
  }
  form->Edit1->setText(std::to_string(x));
  select(Workload::mekan, {});
  // Flushes pending events first, so that paints from the selection are not recorded.
  Application->ProcessMessages();
  auto* bar = static_cast<QProgressBar*>(form->ProgressBar1->widget());
  const PaintRecorder recorder(bar);
  // Fires about 10 ms into the run. A click on Button4 would add a line, so the memo count below
  // shows whether it was handled.
  QTimer::singleShot(10, [this] { click(form->Button4); });
  const std::size_t linesBefore = form->Memo1->lines().count();
  run(Way::summed);
  Application->ProcessMessages();
  EXPECT_EQ(form->Memo1->lines().count(), linesBefore + 1) << "the click on \"Bilgiyi hesapla\" was handled";
  // The run lets the window repaint (a position may be painted more than once), and the bar climbs.
  const std::vector<PaintRecorder::Paint> during = recorder.paints();
  std::vector<int> shown;
  for (const PaintRecorder::Paint& paint : during) {
    // Consecutive paints of the same value are collapsed, leaving one entry for each distinct
    // position shown.
    if (shown.empty() || paint.value != shown.back()) shown.push_back(paint.value);
  }
  // At least three distinct positions means the bar was painted in the middle of the run, not only
  // at its start and end.
  ASSERT_GE(shown.size(), 3u);
  for (std::size_t p = 1; p < shown.size(); ++p) {
    EXPECT_GT(shown[p], shown[p - 1]) << "position " << p;
    EXPECT_LE(shown[p], x) << "position " << p;
  }
  Application->ProcessMessages();
  // With x = 5000 this is 2500 + 2499 = 4999.
  EXPECT_EQ(bar->value(), x / 2 + (x - 1) / 2);
}

}  // namespace

// The question before a click that would keep the window busy for more than a minute, through the real
// buttons: "Hayır" leaves everything as it was, "Evet" runs as a click that is not asked about, and a run
// expected within the minute never asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "tests/window_fixture.h"
#include "window/long_run_question.h"

namespace {

using window::LoopNest;

struct Question {
  std::string text;
  std::string caption;
  int flags;
};

class LongRunTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Application->messageBoxAnswerer = [this](const std::string& text, const std::string& caption, int flags) {
      questions.push_back({text, caption, flags});
      return answer;
    };
    // Ten rows of small numbers; `residues` keeps its zeros until a click reduces the rows.
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < table::columns; ++c) valueTable()[r][c] = 4 * r + c + 1;
    }
    form->Edit1->setText(std::to_string(rows));
  }
  void TearDown() override { Application->messageBoxAnswerer = nullptr; }

  // Every nest costs `seconds` per innermost step.
  void setCosts(double seconds) {
    for (int n = 0; n < window::loopNestCount; ++n)
      WindowAccess::buttonCosts(*form).setSecondsPerStep(static_cast<LoopNest>(n), seconds);
  }

  // What a click may change: the controls it reports in and the arrays it writes.
  struct State {
    std::vector<std::string> memo;
    std::string edit1, edit3;
    int barMin, barMax, barPosition;
    std::vector<std::int32_t> arrays;
    bool operator==(const State&) const = default;
  };
  State state() const {
    State s{form->Memo1->lines().all(),
            form->Edit1->text(),
            form->Edit3->text(),
            form->ProgressBar1->min(),
            form->ProgressBar1->max(),
            form->ProgressBar1->position(),
            {}};
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < table::columns; ++c) {
        s.arrays.push_back(valueTable()[r][c]);
        for (int q = 2; q < residue::workingBound; ++q)
          s.arrays.push_back(residueArrays().residues.at(r, c, q));
      }
    }
    s.arrays.insert(s.arrays.end(), residueArrays().residueInput.begin(), residueArrays().residueInput.end());
    s.arrays.insert(s.arrays.end(), residueArrays().mixedDigits.begin(), residueArrays().mixedDigits.end());
    return s;
  }

  // The memo lines a click added, each cut to its last word: the result, without the times of day.
  std::vector<std::string> resultsAdded(std::size_t linesBefore) const {
    std::vector<std::string> results;
    const auto& lines = form->Memo1->lines().all();
    for (std::size_t i = linesBefore; i < lines.size(); ++i)
      results.push_back(lines[i].substr(lines[i].rfind(' ') + 1));
    return results;
  }

  static constexpr int rows = 10;
  std::vector<Question> questions;
  int answer = IDNO;
};

struct Button {
  const char* caption;
  TButton* TForm1::*control;
};
const Button buttons[] = {{"Bilgiyi say", &TForm1::Button2},
                          {"Bilgiyi oku", &TForm1::Button3},
                          {"Bilgiyi topla", &TForm1::Button5}};
const table::Workload workloads[] = {table::Workload::dalga, table::Workload::parca, table::Workload::mekan,
                                     table::Workload::zaman};

// At a second per step every run over ten rows takes minutes or more.
TEST_F(LongRunTest, HayirLeavesEverythingAsItWas) {
  setCosts(1.0);
  for (const Button& button : buttons) {
    for (const table::Workload workload : workloads) {
      click(radioButton(workload));
      const std::string what = std::string(button.caption) + ", workload " + std::to_string(int(workload));
      form->ProgressBar1->setMax(50);
      form->ProgressBar1->setPosition(7);
      const State before = state();
      questions.clear();
      answer = IDNO;
      click(form.get()->*button.control);
      EXPECT_TRUE(state() == before) << what;
      EXPECT_TRUE(Application->shownErrors().empty()) << what;
      ASSERT_EQ(questions.size(), 1u) << what;
      EXPECT_EQ(questions[0].caption, window::longRunCaption) << what;
      EXPECT_EQ(questions[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) << what;
      const std::string opening = std::string(1, '"').append(button.caption).append("\" 10 satır için");
      EXPECT_EQ(questions[0].text.rfind(opening, 0), 0u) << what << ": " << questions[0].text;
      EXPECT_NE(questions[0].text.find("pencere yanıt vermeyecek"), std::string::npos) << what;
    }
  }
}

// "Evet" gives the lines and Edit3 of a run that is not asked about (costs too small to ask).
TEST_F(LongRunTest, EvetRunsAsWithoutTheQuestion) {
  for (const Button& button : buttons) {
    for (const table::Workload workload : workloads) {
      click(radioButton(workload));
      const std::string what = std::string(button.caption) + ", workload " + std::to_string(int(workload));
      setCosts(1e-12);
      questions.clear();
      std::size_t linesBefore = form->Memo1->lines().count();
      click(form.get()->*button.control);
      ASSERT_TRUE(questions.empty()) << what;
      const std::vector<std::string> unasked = resultsAdded(linesBefore);
      const std::string unaskedEdit3 = form->Edit3->text();
      const int unaskedPosition = form->ProgressBar1->position();
      ASSERT_FALSE(unasked.empty()) << what;

      setCosts(1.0);
      form->Edit3->setText("1453");
      answer = IDYES;
      linesBefore = form->Memo1->lines().count();
      click(form.get()->*button.control);
      EXPECT_EQ(questions.size(), 1u) << what;
      EXPECT_EQ(resultsAdded(linesBefore), unasked) << what;
      EXPECT_EQ(form->Edit3->text(), unaskedEdit3) << what;
      EXPECT_EQ(form->ProgressBar1->position(), unaskedPosition) << what;
    }
  }
  EXPECT_TRUE(Application->shownErrors().empty());
}

// "Bilgiyi say" with Dalga over ten rows: 100 steps. Just over the minute asks, the minute itself never.
TEST_F(LongRunTest, AsksOnlyBeyondAMinute) {
  click(form->RadioButton4);
  const struct {
    double secondsPerStep;
    bool asked;
  } cases[] = {{0.599, false}, {0.6, false}, {0.601, true}, {1e-3, false}, {1e3, true}};
  for (const auto& c : cases) {
    WindowAccess::buttonCosts(*form).setSecondsPerStep(LoopNest::dalgaDirect, c.secondsPerStep);
    questions.clear();
    answer = IDYES;
    const std::size_t linesBefore = form->Memo1->lines().count();
    click(form->Button2);
    EXPECT_EQ(questions.size(), c.asked ? 1u : 0u) << c.secondsPerStep;
    EXPECT_EQ(form->Memo1->lines().count(), linesBefore + 2) << c.secondsPerStep;
  }
}

// A row count the handler rejects is rejected as before, with no question first.
TEST_F(LongRunTest, RejectedRowCountsAskNothing) {
  setCosts(1.0);
  for (const char* text : {"abc", "-3", "99999999999"}) {
    for (const Button& button : buttons) {
      form->Edit1->setText(text);
      questions.clear();
      Application->clearShownErrors();
      click(form.get()->*button.control);
      EXPECT_TRUE(questions.empty()) << button.caption << ", Edit1 " << text;
      EXPECT_EQ(Application->shownErrors().size(),
                std::string(button.caption) == "Bilgiyi oku" && text[0] == '-' ? 0u : 1u)
          << button.caption << ", Edit1 " << text;
    }
  }
}

// The costs this machine measures: a click at the cap asks (and "Hayır" changes nothing), while one over
// 100 rows measures nothing and runs at once.
TEST_F(LongRunTest, MeasuredCostsAskAtTheCap) {
  click(form->RadioButton2);
  form->Edit1->setText("100");
  click(form->Button2);
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(WindowAccess::buttonCosts(*form).measured(LoopNest::mekanDirect));

  form->Edit1->setText("3000000");
  const State before = state();
  click(form->Button2);
  EXPECT_TRUE(state() == before);
  EXPECT_TRUE(WindowAccess::buttonCosts(*form).measured(LoopNest::mekanDirect));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].text.rfind("\"Bilgiyi say\" 2.000.000 satır için", 0), 0u) << questions[0].text;
  EXPECT_NE(questions[0].text.find(" yıl sürecek"), std::string::npos) << questions[0].text;
}

}  // namespace

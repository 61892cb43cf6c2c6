// A run stopped by Escape, through the real buttons: it ends soon after the key, adds one memo line that says
// how many outer rows it had done, writes no result, and leaves the window's arrays as a run that never
// started would: the same short run gives the same result before and after it. A click or a toggle that
// reaches the window while a run goes on (as from assistive technology) changes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "platform/application.h"
#include "tests/window_fixture.h"
#include "window/long_run_question.h"

namespace {

using table::Workload;
using Clock = std::chrono::steady_clock;

class StopRunTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Application->messageBoxAnswerer = [](const std::string&, const std::string&, int) { return IDYES; };
  }
  void TearDown() override { Application->messageBoxAnswerer = nullptr; }

  // The memo lines that a click on the button over `rows` rows adds, and Edit3 after it.
  struct Report {
    std::vector<std::string> lines;
    std::string edit3;
  };
  Report clickOver(TButton* button, int rows) {
    form->Edit1->setText(std::to_string(rows));
    const std::size_t before = form->Memo1->lines().count();
    click(button);
    const auto& lines = form->Memo1->lines().all();
    return {{lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()}, form->Edit3->text()};
  }
  // The result a short run reports: its last memo line from the label on, without the times of day.
  static std::string result(const Report& report) {
    const std::string& last = report.lines.back();
    return last.substr(last.find("Bilgi"));
  }
};

struct Case {
  const char* name;
  TButton* TForm1::*button;
  const char* action;
  Workload workload;
  int rows;  // a run of seconds at least, under sanitizers too
};

// Escape pressed 300 ms into the run, seen where the run lets the window handle its events.
TEST_F(StopRunTest, EscapeStopsTheRunAndChangesNothingElse) {
  const Case cases[] = {
      {"say, Parça", &TForm1::Button2, "Bilgiyi say", Workload::parca, 2000},
      {"say, Zaman", &TForm1::Button2, "Bilgiyi say", Workload::zaman, 400},
      {"oku, Mekan", &TForm1::Button3, "Bilgiyi oku", Workload::mekan, 300},
      {"oku, Dalga", &TForm1::Button3, "Bilgiyi oku", Workload::dalga, 200'000},
      {"topla, Parça (a pass without progress first)", &TForm1::Button5, "Bilgiyi topla", Workload::parca,
       200'000},
      {"topla, Mekan (progress on every step)", &TForm1::Button5, "Bilgiyi topla", Workload::mekan, 200'000},
  };
  // The window's random table reaches far enough for every case.
  form->Edit1->setText("200000");
  click(form->Button1);
  for (const Case& c : cases) {
    select(c.workload);
    TButton* button = form.get()->*c.button;
    const Report shortBefore = clickOver(button, 60);
    const std::string edit3Before = form->Edit3->text();

    Clock::time_point escaped;
    QTimer::singleShot(300, [this, &escaped] {
      escaped = Clock::now();
      QTest::keyClick(form->widget(), Qt::Key_Escape);
    });
    // While the run goes on, a click of another button and a toggle of a check box that Zaman reads, as
    // assistive technology makes them.
    QTimer::singleShot(200, [this] { static_cast<QPushButton*>(form->Button4->widget())->click(); });
    QTimer::singleShot(200, [this] { static_cast<QCheckBox*>(form->CheckBox1->widget())->toggle(); });
    const Report stopped = clickOver(button, c.rows);
    const auto late = Clock::now() - escaped;

    ASSERT_EQ(stopped.lines.size(), 1u) << c.name;
    const std::string& line = stopped.lines[0];
    const std::string opening = std::string(c.action) + " durduruldu: dış döngünün ";
    EXPECT_EQ(line.rfind(opening, 0), 0u) << c.name << ": " << line;
    const long long rows = std::stoll(line.substr(opening.size()));
    EXPECT_GT(rows, 0) << c.name << ": " << line;
    EXPECT_EQ(line, window::stoppedLine(c.action, rows)) << c.name;
    // "Bilgiyi say" and "Bilgiyi topla" empty Edit3 as they start; none writes a result into it.
    EXPECT_EQ(stopped.edit3, c.button == &TForm1::Button3 ? edit3Before : "") << c.name;
    EXPECT_LT(late, std::chrono::seconds(2)) << c.name << ": the run went on after Escape";
    EXPECT_TRUE(Application->shownErrors().empty()) << c.name;
    EXPECT_TRUE(form->CheckBox1->checked()) << c.name;
    EXPECT_TRUE(static_cast<QCheckBox*>(form->CheckBox1->widget())->isChecked()) << c.name;

    const Report shortAfter = clickOver(button, 60);
    EXPECT_EQ(result(shortAfter), result(shortBefore)) << c.name;
    EXPECT_EQ(shortAfter.edit3, shortBefore.edit3) << c.name;
  }
}

// Without a run going on, Escape asks nothing to stop: the next run runs to its end.
TEST_F(StopRunTest, EscapeBeforeARunIsForgotten) {
  loadRows({{1, 2, 3, 4}, {5, 6, 7, 8}});
  select(Workload::parca);
  QTest::keyClick(form->widget(), Qt::Key_Escape);
  const Report report = clickOver(form->Button2, 2);
  ASSERT_EQ(report.lines.size(), 2u);
  EXPECT_EQ(report.edit3, "280");
}

}  // namespace

// The progress bar while a loop sets its position on every step: the bar is drawn now and then, at most a
// few dozen times a second, without any event being handled, and shows the last position afterwards.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <chrono>
#include <vector>

#include "platform/application.h"
#include "tests/window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class ProgressBarTest : public WindowTest {
 protected:
  QProgressBar* widget() const { return static_cast<QProgressBar*>(form->ProgressBar1->widget()); }
};

TEST_F(ProgressBarTest, DrawnNowAndThenDuringALoopWithoutHandlingEvents) {
  TProgressBar* bar = form->ProgressBar1;
  Clock::time_point now = Clock::time_point{} + 1h;
  bar->setClock([&now] { return now; });
  constexpr int top = 1'000'000;
  bar->setMax(top);
  Application->ProcessMessages();
  const PaintRecorder recorder(widget());

  // 400 ms of a loop that sets the position on every step, climbing with the time, one millisecond of the
  // bar's clock between steps: the bar is drawn as soon as a draw is due, and no sooner.
  constexpr auto span = 400ms;
  const Clock::time_point start = now;
  std::vector<Clock::time_point> drawnAt;  // the clock's time of each paint
  int position = 0;
  for (; now - start < span; now += 1ms) {
    position = static_cast<int>((now - start) * top / span);
    for (int step = 0; step < 100; ++step) bar->setPosition(position);
    while (drawnAt.size() < recorder.paints().size()) drawnAt.push_back(now);
  }
  EXPECT_EQ(bar->position(), position);
  EXPECT_FALSE(recorder.eventHandled());

  // The first draw comes with the first change QProgressBar finds big enough to paint (the first steps are
  // narrower than its chunks), within a redrawInterval of the start; after it, one every redrawInterval.
  ASSERT_FALSE(drawnAt.empty()) << "the bar moves while the loop runs";
  EXPECT_LE(drawnAt.front() - start, TProgressBar::redrawInterval + 1ms);
  EXPECT_GT(drawnAt.back() + TProgressBar::redrawInterval, start + span - 1ms)
      << "a draw due at the last step";
  for (std::size_t p = 0; p < drawnAt.size(); ++p) {
    EXPECT_FALSE(recorder.paints()[p].eventHandled);
    EXPECT_EQ(recorder.paints()[p].value, static_cast<int>((drawnAt[p] - start) * top / span))
        << "paint " << p;
    if (p > 0) {
      EXPECT_EQ(drawnAt[p] - drawnAt[p - 1], TProgressBar::redrawInterval) << "paint " << p;
    }
  }

  // Time alone draws nothing: the position stays in its pixel column.
  now += 10 * TProgressBar::redrawInterval;
  for (int step = 0; step < 100; ++step) bar->setPosition(position);
  EXPECT_EQ(recorder.paints().size(), drawnAt.size());

  // The event loop shows where the loop stopped.
  Application->ProcessMessages();
  EXPECT_TRUE(recorder.eventHandled());
  EXPECT_EQ(widget()->value(), position);
}

TEST_F(ProgressBarTest, LastPositionShownOnceEventsRunAgain) {
  TProgressBar* bar = form->ProgressBar1;
  struct Case {
    const char* name;
    int max;
    std::vector<int> positions;
    int shown;
  };
  const Case cases[] = {
      {"a few steps", 10, {0, 1, 2, 3}, 3},
      {"many steps in one pixel column", 2'000'000, {0, 1, 2, 3, 4, 5}, 5},
      {"back to the start", 2'000'000, {1'999'999, 0}, 0},
      {"clamped to the range", 50, {20, 70}, 50},
  };
  for (const Case& c : cases) {
    bar->setMax(c.max);
    Application->ProcessMessages();
    for (int position : c.positions) bar->setPosition(position);
    EXPECT_EQ(bar->position(), c.shown) << c.name;
    Application->ProcessMessages();
    EXPECT_EQ(widget()->value(), c.shown) << c.name;
  }
}

}  // namespace

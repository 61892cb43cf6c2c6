// The progress bar while a loop sets its position on every step: the bar is drawn now and then, at most a
// few dozen times a second, without any event being handled, and shows the last position afterwards.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <chrono>
#include <vector>

#include "platform/application.h"
#include "tests/window_fixture.h"

namespace {

using Clock = PaintRecorder::Clock;
using namespace std::chrono_literals;

class ProgressBarTest : public WindowTest {
 protected:
  QProgressBar* widget() const { return static_cast<QProgressBar*>(form->ProgressBar1->widget()); }
};

TEST_F(ProgressBarTest, DrawnNowAndThenDuringALoopWithoutHandlingEvents) {
  TProgressBar* bar = form->ProgressBar1;
  constexpr int top = 1'000'000;
  bar->setMax(top);
  Application->ProcessMessages();
  const PaintRecorder recorder(widget());

  // 400 ms of a loop that sets the position on every step, climbing with the time.
  constexpr auto span = 400ms;
  const Clock::time_point start = Clock::now();
  int position = 0;
  for (Clock::duration elapsed{}; elapsed < span; elapsed = Clock::now() - start) {
    position = static_cast<int>(std::chrono::duration<double>(elapsed) / span * top);
    for (int step = 0; step < 100; ++step) bar->setPosition(position);
  }
  EXPECT_EQ(bar->position(), position);
  const std::vector<PaintRecorder::Paint> during = recorder.paints();
  EXPECT_FALSE(recorder.eventHandled());

  ASSERT_GE(during.size(), 3u) << "the bar moves while the loop runs";
  EXPECT_LE(during.size(), span / TProgressBar::redrawInterval + 1);
  for (std::size_t p = 0; p < during.size(); ++p) {
    EXPECT_FALSE(during[p].eventHandled);
    EXPECT_GT(during[p].value, 0) << "paint " << p;
    if (p > 0) {
      EXPECT_GT(during[p].value, during[p - 1].value) << "paint " << p;
      // The bar times a draw when it asks for it and the recorder when the paint arrives, so two gaps may
      // differ by a few milliseconds on a loaded machine; the count above bounds the rate exactly.
      EXPECT_GE(during[p].time - during[p - 1].time, TProgressBar::redrawInterval / 2) << "paint " << p;
    }
  }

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

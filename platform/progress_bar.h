// A progress bar cheap enough to be set on every step of a hot loop.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/control.h"

class QProgressBar;

// Shows progress as position within [min, max]. A maximum below the minimum (or the reverse) raises
// ERangeError and leaves the range as it was; the position is kept inside the range.
//
// Setting the position only keeps the number (a handful of instructions, inline), so a loop may set it on
// every step. The bar itself is drawn anew, at once and by itself, when the position has reached another
// of the bar's pixel columns and at least redrawInterval has passed since it was last drawn; no event is
// handled meanwhile. When the event loop runs again, the bar shows the last position set.
class TProgressBar : public TControl {
 public:
  static constexpr std::chrono::milliseconds redrawInterval{40};
  // The time redrawInterval is measured in; steady_clock's unless set.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  TProgressBar(TForm& form, std::string name);
  std::string_view kind() const override { return "progress bar"; }
  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  int step() const { return step_; }
  void setMin(int min);
  void setMax(int max);
  void setPosition(int position) {
    const int kept = position < min_ ? min_ : (position > max_ ? max_ : position);
    position_ = kept;
    if (static_cast<unsigned>(kept) - static_cast<unsigned>(columnStart_) >= columnSpan_) enteredColumn();
  }
  void setClock(Clock clock) { clock_ = std::move(clock); }
  // During a run the user may stop (TApplication::beginStoppableRun): once redrawInterval has passed since
  // the last time, draws the position and has the application handle the events waiting
  // (TApplication::serviceRun). A run calls it after each row; the bar calls it where it redraws itself.
  void keepResponsive();

 private:
  void showRange();
  // The position left the pixel column of the last check: note the new column, draw the bar if it is due,
  // and make sure the event loop shows the final position.
  void enteredColumn();

  QProgressBar* bar_;
  int min_ = 0;
  int max_ = 100;
  // Volatile: a loop that sets the position on every step stores it on every step.
  volatile int position_ = 0;
  int step_ = 1;
  int columnStart_ = 0;      // the first position of the pixel column of the last check
  unsigned columnSpan_ = 0;  // positions per pixel column; 0 makes the next setPosition check
  Clock clock_ = &std::chrono::steady_clock::now;
  std::chrono::steady_clock::time_point lastDrawn_{};
  std::chrono::steady_clock::time_point lastServiced_{};
  bool catchUpQueued_ = false;
};

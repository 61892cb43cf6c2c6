// A handler's run of loops that the user may stop with Escape or by closing the window. The kernels report
// through it as through any progress callback: the bar shows the position, the outer rows done are counted,
// and at a report made after a stop was asked for the run ends by throwing RunStopped, which leaves the
// kernel between two of its steps. The kernels know nothing of it.
#pragma once

#include <cstdint>

#include "platform/application.h"
#include "platform/progress_bar.h"

class StoppableRun {
 public:
  explicit StoppableRun(TProgressBar& bar) : bar_(bar) { Application->beginStoppableRun(); }
  ~StoppableRun() { Application->endStoppableRun(); }
  StoppableRun(const StoppableRun&) = delete;
  StoppableRun& operator=(const StoppableRun&) = delete;

  // After an outer row: the position shown, the row counted.
  void row(int position) {
    bar_.setPosition(position);
    rowDone();
  }
  // After an outer row of a pass that shows no progress.
  void rowDone() {
    ++rows_;
    bar_.keepResponsive();
    stopIfAsked();
  }
  // A position set; the row it belongs to reports through rowDone.
  void step(int position) { bar_.setPosition(position); }

  std::int64_t rows() const { return rows_; }

 private:
  void stopIfAsked() const {
    if (Application->stopRequested()) throw RunStopped{};
  }

  TProgressBar& bar_;
  std::int64_t rows_ = 0;
};

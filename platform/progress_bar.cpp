/*
 * Keeps setPosition cheap. It stores the clamped position and calls enteredColumn only when the
 * position leaves the pixel column noted last time. enteredColumn notes the new column and redraws
 * when redrawInterval has passed. It also queues a single event-loop call that shows the final
 * position. keepResponsive, used only during a stoppable run, redraws and services events no more
 * often than redrawInterval.
 */
#include "platform/progress_bar.h"

#include <QMetaObject>
#include <QProgressBar>
#include <algorithm>
#include <cstdint>

#include "platform/application.h"
#include "platform/conversions.h"
#include "platform/form.h"

TProgressBar::TProgressBar(TForm& form, std::string name)
    : TControl(form, std::move(name), new QProgressBar(form.canvas()), clBtnFace),
      bar_(static_cast<QProgressBar*>(widget())) {
  bar_->setTextVisible(false);
  // showRange sets columnSpan_ to 0, so the first setPosition always reaches enteredColumn.
  showRange();
}

void TProgressBar::setMin(int min) {
  if (min > max_) {
    throw ERangeError("İlerleme çubuğunun en küçük değeri (" + IntToStr(min) + ") en büyük değerinden (" +
                      IntToStr(max_) + ") büyük olamaz");
  }
  min_ = min;
  // A raised minimum pulls the position up with it; setMax does the same downward.
  position_ = std::max(static_cast<int>(position_), min_);
  showRange();
}

void TProgressBar::setMax(int max) {
  if (max < min_) {
    throw ERangeError("İlerleme çubuğunun en büyük değeri (" + IntToStr(max) + ") en küçük değerinden (" +
                      IntToStr(min_) + ") küçük olamaz");
  }
  max_ = max;
  position_ = std::min(static_cast<int>(position_), max_);
  showRange();
}

void TProgressBar::enteredColumn() {
  const int position = position_;
  const std::int64_t pixels = std::max(1, bar_->width());
  // This is the number of positions per pixel, at least 1, computed in 64 bits so that max_ - min_
  // cannot overflow. For example, with range 0..1000 on a 200-pixel bar, span is 5, and position
  // 13 gives columnStart_ 10.
  const std::int64_t span = std::max<std::int64_t>(1, (std::int64_t{max_} - min_) / pixels);
  columnStart_ = static_cast<int>(min_ + (position - std::int64_t{min_}) / span * span);
  columnSpan_ = static_cast<unsigned>(span);

  // At most one catch-up is queued; zeroing columnSpan_ makes the next setPosition check again.
  if (!catchUpQueued_) {
    catchUpQueued_ = true;
    QMetaObject::invokeMethod(
        bar_,
        [this] {
          catchUpQueued_ = false;
          columnSpan_ = 0;
          bar_->setValue(position_);
          bar_->update();  // also a change too small for QProgressBar to repaint at once
        },
        Qt::QueuedConnection);
  }
  const auto now = clock_();
  // The bar redraws only when the interval has passed and the shown value differs.
  if (now - lastDrawn_ >= redrawInterval && bar_->value() != position) {
    lastDrawn_ = now;
    // QProgressBar repaints itself at once, this widget alone, when the change is visible at all.
    bar_->setValue(position);
  }
  keepResponsive();
}

void TProgressBar::keepResponsive() {
  if (!Application->stoppableRunGoing()) return;
  const auto now = clock_();
  if (now - lastServiced_ < redrawInterval) return;
  lastServiced_ = now;
  if (bar_->value() != position_) {
    // lastDrawn_ is moved too, so enteredColumn does not draw again within the same interval.
    lastDrawn_ = now;
    bar_->setValue(position_);
  }
  Application->serviceRun();
}

void TProgressBar::showRange() {
  columnSpan_ = 0;
  bar_->setRange(min_, max_);
  bar_->setValue(position_);
}

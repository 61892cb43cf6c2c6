/*
 * Builds the window fixture. SetUp makes a new TForm1, runs its creation step, shows it and clears
 * any error messages shown so far, so each test starts from the start state with no errors. The
 * helpers then reach its list boxes, radio buttons and value table. PaintRecorder watches a
 * progress bar's paint events. For each paint it notes, through a zero-delay timer queued at
 * construction, whether an event loop had run yet.
 */
#include "tests/window_fixture.h"

#include <QEvent>
#include <QTimer>

void WindowTest::SetUp() {
  form = std::make_unique<TForm1>(Application);
  form->runOnCreate();
  form->show();
  Application->clearShownErrors();
}

TListBox* WindowTest::box(int column) const {
  TListBox* const boxes[] = {form->ListBox1, form->ListBox2, form->ListBox3, form->ListBox4};
  // column must lie in 0..3; no other index is checked.
  return boxes[column];
}

TRadioButton* WindowTest::radioButton(table::Workload w) const {
  switch (w) {
    case table::Workload::dalga:
      return form->RadioButton4;
    case table::Workload::parca:
      return form->RadioButton1;
    case table::Workload::mekan:
      return form->RadioButton2;
    case table::Workload::zaman:
      return form->RadioButton3;
  }
  return nullptr;
}

void WindowTest::select(table::Workload w, reference::ZamanParts parts) {
  click(radioButton(w));
  if (w != table::Workload::zaman) return;
  // A click toggles the box, so it is clicked only when its state differs from the wanted part.
  if (form->CheckBox1->checked() != parts.runningSum) click(form->CheckBox1);
  if (form->CheckBox2->checked() != parts.product) click(form->CheckBox2);
}

void WindowTest::loadRows(const reference::Rows& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < table::columns; ++c) valueTable()[r][c] = rows[r][c];
  }
}

void WindowTest::expectListedRows(const std::vector<int>& rows, const char* what) const {
  for (int c = 0; c < table::columns; ++c) {
    const ListLines& items = box(c)->items();
    ASSERT_EQ(items.count(), rows.size()) << what << ", column " << c;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      ASSERT_EQ(items[k], std::to_string(rows[k]) + " : " + std::to_string(valueTable()[rows[k]][c]))
          << what << ", column " << c << ", line " << k;
    }
  }
}

std::vector<int> WindowTest::rowsStepping(int first, int last, int step) {
  std::vector<int> rows;
  for (int r = first; r <= last; r += step) rows.push_back(r);
  return rows;
}

PaintRecorder::PaintRecorder(QProgressBar* bar) : bar_(bar) {
  bar_->installEventFilter(this);
  QTimer::singleShot(0, this, [this] { eventHandled_ = true; });
}

PaintRecorder::~PaintRecorder() {
  bar_->removeEventFilter(this);
}

bool PaintRecorder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bar_ && event->type() == QEvent::Paint) paints_.push_back({bar_->value(), eventHandled_});
  // Returning false lets the paint go on to the bar; the filter only records.
  return false;
}

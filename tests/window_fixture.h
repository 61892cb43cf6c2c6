// The window test fixture: a fresh TForm1 after its creation event, shown headless, driven through Qt as a
// user drives it; and a recorder of the progress bar's paints.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "table/workload.h"
#include "tests/reference/exact_sums.h"
#include "window/form1.h"

// What tests and benchmarks reach of a TForm1 besides its controls: the arrays both engines work on, and
// the costs of its buttons' loops.
class WindowAccess {
 public:
  static window::EngineArrays& arrays(TForm1& form) { return *form.arrays_; }
  static window::ButtonCosts& buttonCosts(TForm1& form) { return form.buttonCosts_; }
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;

  // A click as the user makes it: a mouse press and release on the control's widget.
  static void click(TControl* control) { QTest::mouseClick(control->widget(), Qt::LeftButton); }

  // The list box of a column.
  TListBox* box(int column) const;
  // The radio button that chooses a workload.
  TRadioButton* radioButton(table::Workload w) const;
  // Clicks the workload's radio button, and for Zaman the check boxes whose state differs from `parts`.
  void select(table::Workload w, reference::ZamanParts parts = {});

  // Writes the rows into rows 0.. of the value table; the rows after them keep what they hold.
  void loadRows(const reference::Rows& rows);

  // Every list box holds exactly the rows given, each as "row : mekan[row][column]".
  void expectListedRows(const std::vector<int>& rows, const char* what) const;
  static std::vector<int> rowsStepping(int first, int last, int step);

  // The value table and the residue engine's arrays of the window under test.
  table::ValueTable& valueTable() const { return WindowAccess::arrays(*form).mekan; }
  residue::ResidueArrays& residueArrays() const { return WindowAccess::arrays(*form).residue; }

  std::unique_ptr<TForm1> form;
};

// Records every paint of a progress bar: the value it shows, and whether an event posted when the recorder
// was made had been handled by then; so a test tells a bar drawn while a handler runs from one drawn by a
// running event loop.
class PaintRecorder : public QObject {
 public:
  struct Paint {
    int value;
    bool eventHandled;
  };

  explicit PaintRecorder(QProgressBar* bar);
  ~PaintRecorder() override;
  PaintRecorder(const PaintRecorder&) = delete;
  PaintRecorder& operator=(const PaintRecorder&) = delete;

  const std::vector<Paint>& paints() const { return paints_; }
  bool eventHandled() const { return eventHandled_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QProgressBar* bar_;
  bool eventHandled_ = false;
  std::vector<Paint> paints_;
};

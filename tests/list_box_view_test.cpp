// What a list box shows and what a keyboard or screen-reader user gets from it: a line wider than the box
// read whole in a tooltip and as the name of its accessible item, by mouse and by keyboard; the box's width
// and line height as laid out; the keys that move through the lines; scrolling to the last of many lines;
// and a hidden box that shows no lines and, shown again, its current line and scroll position.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/list_box.h"
#include "platform/list_view.h"

namespace {

class ListBoxViewTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(Application);
    form->setBounds({0, 0, 400, 600});
    other = form->add<TListBox>("ListBox2");
    other->setBounds({0, 48, 89, 441});
    box = form->add<TListBox>("ListBox1");
    box->setBounds({144, 48, 89, 441});
    box->setColor(clRed);
    box->setItemHeight(13);
    form->show();
    QApplication::setActiveWindow(form->widget());
    view = box->view();
  }
  void TearDown() override { hideToolTip(); }

  void addLines(int from, int to) {
    for (int row = from; row < to; ++row) box->items().addNumbered(row, row % 2 == 0 ? 7 : -2147483647);
    Application->ProcessMessages();
  }

  // The tooltip a pause of the pointer over the line shows, or "" for none. A tooltip goes a moment after it
  // is told to.
  std::string hover(int row) {
    hideToolTip();
    const QPoint at = view->rowRect(row).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return shownToolTip();
  }
  static std::string shownToolTip() {
    Application->ProcessMessages();
    for (int wait = 0; wait < 20 && QToolTip::isVisible() && QToolTip::text().isEmpty(); ++wait)
      QTest::qWait(50);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
  }
  static void hideToolTip() {
    QToolTip::hideText();
    for (int wait = 0; wait < 40 && QToolTip::isVisible(); ++wait) QTest::qWait(50);
  }

  // What assistive technology reads of the box.
  QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(view); }
  // The item that has the keyboard focus, as a screen reader asks for it: its name, or "" for none.
  std::string focusedItemName() const {
    const QAccessibleInterface* item = accessible()->focusChild();
    if (item == nullptr || !item->state().focused) return "";
    return item->text(QAccessible::Name).toStdString();
  }

  std::unique_ptr<TForm> form;
  TListBox* other = nullptr;
  TListBox* box = nullptr;
  ListLinesView* view = nullptr;
};

TEST_F(ListBoxViewTest, LineWiderThanTheBoxReadsWholeInATooltip) {
  addLines(9990, 10010);
  // "9990 : 7" fits the 89 pixels; "9991 : -2147483647" does not.
  EXPECT_TRUE(view->fits(0));
  EXPECT_FALSE(view->fits(1));
  EXPECT_EQ(hover(0), "");
  EXPECT_EQ(hover(1), "9991 : -2147483647");
  EXPECT_EQ(hover(10), "");
  EXPECT_EQ(hover(11), "10001 : -2147483647");

  // The box and its lines keep their sizes: nothing widens to fit.
  EXPECT_EQ(view->width(), 89);
  EXPECT_EQ(view->rowRect(1).height(), 13);
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

// A keyboard user reads a cut-off line whole where the keyboard moves to it: in a tooltip beside the line,
// and as the name of the focused item that a screen reader speaks.
TEST_F(ListBoxViewTest, CutOffLineReadsWholeWhereTheKeyboardMoves) {
  addLines(9990, 10010);
  other->view()->setFocus(Qt::OtherFocusReason);
  hideToolTip();

  // Tab into the box: its first line is current, not selected.
  QTest::keyClick(other->view(), Qt::Key_Tab);
  ASSERT_TRUE(view->hasFocus());
  EXPECT_EQ(view->currentRow(), 0);
  EXPECT_EQ(view->selectedRow(), -1);
  EXPECT_EQ(focusedItemName(), "9990 : 7");
  EXPECT_EQ(shownToolTip(), "") << "the line fits";

  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->currentRow(), 1);
  EXPECT_EQ(view->selectedRow(), 1);
  EXPECT_EQ(shownToolTip(), "9991 : -2147483647");
  EXPECT_EQ(focusedItemName(), "9991 : -2147483647");
  const QAccessibleInterface* item = accessible()->child(1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->role(), QAccessible::ListItem);
  EXPECT_TRUE(item->state().selected);
  EXPECT_EQ(accessible()->indexOfChild(item), 1);
  EXPECT_TRUE(view->viewport()->rect().contains(view->viewport()->mapFromGlobal(item->rect().center())));

  // Leaving the box and coming back by keyboard reads the current line again.
  hideToolTip();
  QTest::keyClick(view, Qt::Key_Backtab);
  ASSERT_FALSE(view->hasFocus());
  EXPECT_EQ(focusedItemName(), "");
  QTest::keyClick(other->view(), Qt::Key_Tab);
  EXPECT_EQ(shownToolTip(), "9991 : -2147483647");
  EXPECT_EQ(focusedItemName(), "9991 : -2147483647");

  // Ctrl+C copies the whole line.
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "9991 : -2147483647");
}

TEST_F(ListBoxViewTest, KeysMoveTheCurrentAndSelectedLine) {
  addLines(0, 1000);
  const int page = view->viewport()->height() / 13;
  view->setFocus(Qt::OtherFocusReason);
  view->setCurrentRow(10);
  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int current;
    int selected;
  };
  const Step steps[] = {
      {"down", Qt::Key_Down, Qt::NoModifier, 11, 11},
      {"up", Qt::Key_Up, Qt::NoModifier, 10, 10},
      {"page down", Qt::Key_PageDown, Qt::NoModifier, 10 + page, 10 + page},
      {"page up", Qt::Key_PageUp, Qt::NoModifier, 10, 10},
      {"ctrl+space takes the selection off", Qt::Key_Space, Qt::ControlModifier, 10, -1},
      {"space selects", Qt::Key_Space, Qt::NoModifier, 10, 10},
      {"end", Qt::Key_End, Qt::NoModifier, 999, 999},
      {"down at the end stays", Qt::Key_Down, Qt::NoModifier, 999, 999},
      {"home", Qt::Key_Home, Qt::NoModifier, 0, 0},
      {"up at the start stays", Qt::Key_Up, Qt::NoModifier, 0, 0},
      {"typing a line's start", Qt::Key_5, Qt::NoModifier, 5, 5},
      {"the same key again", Qt::Key_5, Qt::NoModifier, 50, 50},
  };
  for (const Step& step : steps) {
    QTest::keyClick(view, step.key, step.modifiers);
    EXPECT_EQ(view->currentRow(), step.current) << step.name;
    EXPECT_EQ(view->selectedRow(), step.selected) << step.name;
    const QRect line = view->rowRect(view->currentRow());
    EXPECT_TRUE(view->viewport()->rect().contains(line)) << step.name << ": the current line is in sight";
  }

  // A click selects the line under the pointer.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(view->topRow() + 3).center());
  EXPECT_EQ(view->selectedRow(), view->topRow() + 3);
  EXPECT_EQ(view->currentRow(), view->topRow() + 3);
}

// Two million lines: the view scrolls to the last one and shows it whole, by the keyboard and by the scroll
// bar, and to any line between.
TEST_F(ListBoxViewTest, ScrollsToTheLastOfMillionsOfLines) {
  const int lines = 2'000'000;
  box->items().addNumberedRun(0, lines, [](std::size_t i) { return static_cast<std::int32_t>(i % 1000); });
  Application->ProcessMessages();
  ASSERT_EQ(view->rowCount(), lines);
  ASSERT_EQ(accessible()->childCount(), lines);

  view->scrollToBottom();
  const int last = lines - 1;
  EXPECT_TRUE(view->viewport()->rect().contains(view->rowRect(last)));
  EXPECT_EQ(view->rowAt(view->rowRect(last).center()), last);
  EXPECT_EQ(view->lineText(last).toStdString(), "1999999 : 999");
  EXPECT_EQ(view->rowAt(view->rowRect(last).center() + QPoint(0, 13)), -1) << "nothing below the last line";
  EXPECT_FALSE(view->grab().isNull());

  view->verticalScrollBar()->setValue(0);
  view->setFocus(Qt::OtherFocusReason);
  view->setCurrentRow(0);
  QTest::keyClick(view, Qt::Key_End);
  EXPECT_EQ(view->currentRow(), last);
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  EXPECT_EQ(focusedItemName(), "1999999 : 999");
  const QAccessibleInterface* item = accessible()->child(last);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->state().offscreen);
  EXPECT_TRUE(accessible()->child(0)->state().offscreen) << "the first line is out of sight";

  // Any line in between, by the scroll bar.
  view->verticalScrollBar()->setValue(1'234'567);
  EXPECT_EQ(view->topRow(), 1'234'567);
  EXPECT_EQ(view->lineText(view->rowAt(QPoint(1, 1))).toStdString(), "1234567 : 567");
}

TEST_F(ListBoxViewTest, HiddenBoxShowsNoLinesAndComesBackAsItWas) {
  addLines(0, 1000);
  view->setCurrentRow(500);
  view->scrollTo(480, ListLinesView::ScrollHint::positionAtTop);
  const int scrolled = view->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);

  box->setVisible(false);
  EXPECT_EQ(view->rowCount(), 0);
  EXPECT_EQ(accessible()->childCount(), 0);
  addLines(1000, 1010);  // lines added while hidden are there once it shows
  EXPECT_EQ(view->rowCount(), 0);

  box->setVisible(true);
  Application->ProcessMessages();
  EXPECT_EQ(view->rowCount(), 1010);
  EXPECT_EQ(accessible()->childCount(), 1010);
  EXPECT_EQ(view->currentRow(), 500);
  EXPECT_EQ(view->selectedRow(), 500);
  EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(view->lineText(1009).toStdString(), box->items()[1009]);
}

// Cleared and filled again, the box starts over: no current or selected line, at the top, and assistive
// technology reads the new lines.
TEST_F(ListBoxViewTest, ClearedBoxStartsOver) {
  addLines(0, 1000);
  view->setCurrentRow(700);
  ASSERT_GT(view->topRow(), 0);
  ASSERT_EQ(accessible()->child(700)->text(QAccessible::Name).toStdString(), "700 : 7");
  box->items().clear();
  box->items().addNumbered(5, 6);
  Application->ProcessMessages();
  EXPECT_EQ(view->rowCount(), 1);
  EXPECT_EQ(view->currentRow(), -1);
  EXPECT_EQ(view->selectedRow(), -1);
  EXPECT_EQ(view->topRow(), 0);
  EXPECT_EQ(accessible()->childCount(), 1);
  EXPECT_EQ(accessible()->child(0)->text(QAccessible::Name).toStdString(), "5 : 6");
  EXPECT_EQ(accessible()->child(700), nullptr);
}

}  // namespace

// What a list box shows: a line wider than the box read whole in a tooltip, the box's width and line height
// as laid out, and a hidden box that shows no lines and, shown again, its current line and scroll position.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/list_box.h"

namespace {

class ListBoxViewTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(Application);
    form->setBounds({0, 0, 400, 600});
    box = form->add<TListBox>("ListBox1");
    box->setBounds({144, 48, 89, 441});
    box->setColor(clRed);
    box->setItemHeight(13);
    form->show();
    QApplication::setActiveWindow(form->widget());
    view = static_cast<QListView*>(box->widget());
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
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    for (int wait = 0; wait < 20 && QToolTip::isVisible() && QToolTip::text().isEmpty(); ++wait)
      QTest::qWait(50);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
  }
  static void hideToolTip() {
    QToolTip::hideText();
    for (int wait = 0; wait < 40 && QToolTip::isVisible(); ++wait) QTest::qWait(50);
  }

  std::unique_ptr<TForm> form;
  TListBox* box = nullptr;
  QListView* view = nullptr;
};

TEST_F(ListBoxViewTest, LineWiderThanTheBoxReadsWholeInATooltip) {
  addLines(9990, 10010);
  // "9990 : 7" fits the 89 pixels; "9991 : -2147483647" does not.
  EXPECT_EQ(hover(0), "");
  EXPECT_EQ(hover(1), "9991 : -2147483647");
  EXPECT_EQ(hover(10), "");
  EXPECT_EQ(hover(11), "10001 : -2147483647");

  // Moving to a line with the keyboard shows the same tooltip beside it.
  view->setFocus(Qt::TabFocusReason);
  view->setCurrentIndex(view->model()->index(0, 0));
  hideToolTip();
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->currentIndex().row(), 1);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "9991 : -2147483647");

  // The box and its lines keep their sizes: nothing widens to fit.
  EXPECT_EQ(view->width(), 89);
  EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), 13);
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ListBoxViewTest, HiddenBoxShowsNoLinesAndComesBackAsItWas) {
  addLines(0, 1000);
  const QModelIndex line500 = view->model()->index(500, 0);
  view->setCurrentIndex(line500);
  view->scrollTo(view->model()->index(480, 0), QAbstractItemView::PositionAtTop);
  const int scrolled = view->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);

  box->setVisible(false);
  EXPECT_EQ(view->model()->rowCount(), 0);
  addLines(1000, 1010);  // lines added while hidden are there once it shows
  EXPECT_EQ(view->model()->rowCount(), 0);

  box->setVisible(true);
  Application->ProcessMessages();
  EXPECT_EQ(view->model()->rowCount(), 1010);
  EXPECT_EQ(view->currentIndex().row(), 500);
  ASSERT_EQ(view->selectionModel()->selectedIndexes().size(), 1);
  EXPECT_EQ(view->selectionModel()->selectedIndexes()[0].row(), 500);
  EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(view->model()->index(1009, 0).data().toString().toStdString(), box->items()[1009]);
}

}  // namespace

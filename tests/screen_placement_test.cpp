// Where the window opens: at 239,135 and at its laid-out size where it fits, otherwise cut to the screen's
// free area and moved onto it whole, title bar included, with scroll bars that reach every control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>

#include "platform/application.h"
#include "platform/form.h"
#include "window/form1.h"

void PrintTo(const TBounds& b, std::ostream* out) {
  *out << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

namespace {

TEST(PlaceOnScreen, WhereItFitsElseCutToTheAreaAndMovedOntoIt) {
  const TBounds window{239, 135, 1052, 569};
  const struct {
    const char* name;
    TBounds area;
    TBounds expected;
  } cases[] = {
      {"1920x1080: fits where asked", {0, 0, 1920, 1080}, window},
      {"1366x768 below a 32 px panel: still fits", {0, 32, 1366, 736}, window},
      {"1024x600: cut to the width, moved up so the bottom shows", {0, 0, 1024, 600}, {0, 31, 1024, 569}},
      {"1280x600: moved left and up just enough", {0, 0, 1280, 600}, {228, 31, 1052, 569}},
      {"1400x900 at scale 2 (700x450): the whole area", {0, 0, 700, 450}, {0, 0, 700, 450}},
      {"1920x1080 at scale 2 (960x540): the whole area", {0, 0, 960, 540}, {0, 0, 960, 540}},
      {"1024x600 under a 27 px panel", {0, 27, 1024, 573}, {0, 31, 1024, 569}},
      {"1024x500 under a 27 px panel: below the panel, cut to the area",
       {0, 27, 1024, 473},
       {0, 27, 1024, 473}},
      {"a second screen to the right", {1920, 0, 1024, 600}, {1920, 31, 1024, 569}},
  };
  for (const auto& c : cases) EXPECT_EQ(placeOnScreen(window, c.area), c.expected) << c.name;
  EXPECT_EQ(placeOnScreen({2000, 135, 1052, 569}, {1920, 0, 1024, 600}), (TBounds{1920, 31, 1024, 569}));
}

// Every control of the form can be scrolled into the window's view, whole where the view is large enough.
void expectEveryControlReachable(TForm1& form, const char* what) {
  auto* scroll = qobject_cast<QScrollArea*>(form.canvas()->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  const QRect view = scroll->viewport()->rect();
  for (TControl* control : form.controls()) {
    SCOPED_TRACE(std::string(what) + ": " + control->name());
    QWidget* widget = control->widget();
    const QRect onCanvas(widget->mapTo(form.canvas(), QPoint(0, 0)), widget->size());
    scroll->ensureVisible(onCanvas.center().x(), onCanvas.center().y(), onCanvas.width() / 2 + 1,
                          onCanvas.height() / 2 + 1);
    const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
    if (shown.width() <= view.width() && shown.height() <= view.height()) {
      EXPECT_TRUE(view.contains(shown)) << "seen at " << shown.x() << "," << shown.y() << " in a view of "
                                        << view.width() << "x" << view.height();
    } else {
      EXPECT_TRUE(view.intersects(shown));
    }
  }
}

// The real window on the screen the test runs with (QT_QPA_PLATFORM=offscreen:configfile=..., and
// QT_SCALE_FACTOR): where it opens, in the screen's logical pixels.
TEST(WindowOnScreen, OpensWhereItFitsElseCutAndMoved) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect screens[] = {QRect(0, 0, 1920, 1080), QRect(0, 0, 1024, 600),
                           QRect(0, 0, 700, 450) /* 1400x900 at scale 2 */,
                           QRect(0, 0, 960, 540) /* 1920x1080 at scale 2 */};
  EXPECT_NE(std::find(std::begin(screens), std::end(screens), area), std::end(screens))
      << "a screen of " << area.width() << "x" << area.height() << " at " << area.x() << "," << area.y()
      << " is not one of the screens this test knows";
  auto form = std::make_unique<TForm1>(Application);
  form->runOnCreate();
  form->show();
  Application->ProcessMessages();
  // The window with the platform's frame: at 239,135 with the layout's client size where that fits, else
  // cut and moved onto the area, its frame included.
  const QWidget* window = form->widget();
  const QRect outer = window->frameGeometry();
  const QSize frame = outer.size() - window->size();
  const TBounds wanted{239, 135, 1036 + frame.width(), 531 + frame.height()};
  const TBounds placed = placeOnScreen(wanted, {area.x(), area.y(), area.width(), area.height()});
  EXPECT_EQ(outer, QRect(placed.left, placed.top, placed.width, placed.height));
  EXPECT_TRUE(area.contains(outer)) << "the window with its frame lies on the screen's free area";
  EXPECT_EQ(form->bounds(), (TBounds{239, 135, 1052, 569}));
  EXPECT_EQ(form->canvas()->size(), QSize(1036, 531)) << "the layout keeps its size";
  expectEveryControlReachable(*form, "as opened");

  // At the layout's size or more no scroll bar shows; below it they do.
  auto* scroll = qobject_cast<QScrollArea*>(form->canvas()->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  const bool fits = form->widget()->width() >= 1036 && form->widget()->height() >= 531;
  EXPECT_EQ(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible(), !fits);

  // Shrunk by the user as far as the window goes: a small window, still every control within reach.
  form->widget()->resize(1, 1);
  Application->ProcessMessages();
  EXPECT_EQ(form->widget()->size(), QSize(TForm::minimumClientWidth, TForm::minimumClientHeight));
  expectEveryControlReachable(*form, "shrunk");
  // Tab brings the control it reaches into view: Shift+Tab from Edit1, top left, goes to "Dosya oku", far
  // right.
  QApplication::setActiveWindow(form->widget());
  form->Edit1->widget()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->Edit1->widget(), Qt::Key_Tab, Qt::ShiftModifier);
  QWidget* reached = form->Button7->widget();
  ASSERT_EQ(QApplication::focusWidget(), reached);
  const QRect shown(reached->mapTo(scroll->viewport(), QPoint(0, 0)), reached->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
      << "\"Dosya oku\" at " << shown.x() << "," << shown.y() << " in a view of "
      << scroll->viewport()->width() << "x" << scroll->viewport()->height();
  // And made larger than the layout: nothing moves, no scroll bar.
  form->widget()->resize(1200, 700);
  Application->ProcessMessages();
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible());
  EXPECT_EQ(form->canvas()->pos(), QPoint(0, 0));
  EXPECT_EQ(form->canvas()->size(), QSize(1036, 531));
}

}  // namespace

// Where the window opens: at 239,135 where it fits, otherwise as much of it on the screen's free area as
// fits, its title bar always on it; the size as laid out in every case.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <ostream>

#include "platform/application.h"
#include "platform/form.h"
#include "window/form1.h"

void PrintTo(const TBounds& b, std::ostream* out) {
  *out << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

namespace {

TEST(PlaceOnScreen, WhereItFitsElseAsMuchAsFits) {
  const TBounds window{239, 135, 1052, 569};
  const struct {
    const char* name;
    TBounds area;
    TBounds expected;
  } cases[] = {
      {"1920x1080: fits where asked", {0, 0, 1920, 1080}, window},
      {"1366x768 below a 32 px panel: still fits", {0, 32, 1366, 736}, window},
      {"1024x600: too wide, moved up so the bottom shows", {0, 0, 1024, 600}, {0, 31, 1052, 569}},
      {"1280x600: moved left and up just enough", {0, 0, 1280, 600}, {228, 31, 1052, 569}},
      {"1400x900 at scale 2 (700x450): top-left corner on the area", {0, 0, 700, 450}, {0, 0, 1052, 569}},
      {"1024x600 under a 27 px panel", {0, 27, 1024, 573}, {0, 31, 1052, 569}},
      {"1024x500 under a 27 px panel: title bar kept below the panel",
       {0, 27, 1024, 473},
       {0, 27, 1052, 569}},
      {"a second screen to the right", {1920, 0, 1024, 600}, {1920, 31, 1052, 569}},
  };
  for (const auto& c : cases) EXPECT_EQ(placeOnScreen(window, c.area), c.expected) << c.name;
  EXPECT_EQ(placeOnScreen({2000, 135, 1052, 569}, {1920, 0, 1024, 600}), (TBounds{1920, 31, 1052, 569}));
}

// The real window on the screen the test runs with (QT_QPA_PLATFORM=offscreen:configfile=..., and
// QT_SCALE_FACTOR): where it opens, in the screen's logical pixels.
TEST(WindowOnScreen, OpensWhereItFitsElseMoved) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    QRect area;
    QPoint expected;
  } screens[] = {
      {QRect(0, 0, 1920, 1080), QPoint(239, 135)},
      {QRect(0, 0, 1024, 600), QPoint(0, 31)},
      {QRect(0, 0, 700, 450), QPoint(0, 0)},  // 1400x900 at scale 2
  };
  auto form = std::make_unique<TForm1>(Application);
  form->runOnCreate();
  form->show();
  bool known = false;
  for (const auto& screen : screens) {
    if (screen.area != area) continue;
    known = true;
    EXPECT_EQ(form->widget()->pos(), screen.expected);
  }
  EXPECT_TRUE(known) << "a screen of " << area.width() << "x" << area.height() << " at " << area.x() << ","
                     << area.y() << " is not one of the screens this test knows";
  EXPECT_EQ(form->widget()->size(), QSize(1052 - TForm::frameWidth, 569 - TForm::frameHeight));
  EXPECT_TRUE(area.contains(form->widget()->frameGeometry().topLeft()));
  EXPECT_EQ(form->bounds(), (TBounds{239, 135, 1052, 569}));
}

}  // namespace

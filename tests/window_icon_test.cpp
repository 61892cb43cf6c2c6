// The window's icon: the program's embedded icon, at every usual size, on the main window; and the name of
// the installed menu entry, which the program gives the session so that it can find that entry and its icon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <vector>

#include "tests/window_fixture.h"

namespace {

TEST_F(WindowTest, MainWindowShowsTheProgramsIconAtEveryUsualSize) {
  const QIcon icon = form->widget()->windowIcon();
  ASSERT_FALSE(icon.isNull());
  std::vector<int> sides;
  for (const QSize& size : icon.availableSizes()) {
    EXPECT_EQ(size.width(), size.height());
    sides.push_back(size.width());
  }
  EXPECT_THAT(sides, testing::UnorderedElementsAre(16, 22, 24, 32, 48, 64, 128, 256));
  // Drawn, not blank: the centre of the large image is opaque.
  const QImage large = icon.pixmap(256).toImage();
  EXPECT_EQ(large.pixelColor(128, 128).alpha(), 255);
}

TEST(DesktopIdentity, ProgramNamesItsInstalledMenuEntry) {
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), CALVORA_APP_ID);
}

}  // namespace

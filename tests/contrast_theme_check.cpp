// The window's text under the desktop's own theme, on a real X server: the platform theme the environment
// names (QT_QPA_PLATFORMTHEME=gtk3 with GTK_THEME=Adwaita or Adwaita:dark, a QT_STYLE_OVERRIDE) is loaded
// as on a user's desktop, and every control's text is measured on the pixels the X server shows. Run by
// contrast_themes.sh, once for the light reference and once per dark desktop, with
//   CALVORA_DESKTOP   "light" or "dark": what the theme gives the application (checked, so a theme that
//                     failed to load cannot pass for one that works),
//   CALVORA_FIGURES   where to write the figures (one line per control: name, contrast, text, background),
//   CALVORA_REFERENCE the light run's figures: no caption may stand out less than there, or than 4.5:1
//                     where it stood out more; the lines of the list boxes at least 4.5:1,
//   CALVORA_SCREENSHOT where to save the window as shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/contrast.h"
#include "tests/window_fixture.h"

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST_F(WindowTest, TextStandsOutUnderTheDesktopTheme) {
  const std::string desktop = environment("CALVORA_DESKTOP");
  ASSERT_TRUE(desktop == "light" || desktop == "dark") << "CALVORA_DESKTOP: light or dark";
  const QColor face = QApplication::palette().color(QPalette::Window);
  ASSERT_EQ(face.lightness() < 128, desktop == "dark")
      << "the desktop's palette has the face " << face.name().toStdString() << ": not the theme asked for";
  EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");

  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->widget()));
  const std::map<std::string, MeasuredText> measured = measureAll(*form, Pixels::onScreen);
  ASSERT_EQ(measured.size(), 25u);  // all but the check box that never shows, "yaklasık"

  std::ofstream figures(environment("CALVORA_FIGURES"));
  for (const auto& [name, m] : measured) {
    figures << name << ' ' << m.contrast << ' ' << m.text.name().toStdString() << ' '
            << m.background.name().toStdString() << '\n';
    EXPECT_GT(m.contrast, 2.0) << name << ": no text found";
    if (name.starts_with("ListBox")) {
      EXPECT_GE(m.contrast, 4.5) << name;
    }
  }

  if (const std::string referencePath = environment("CALVORA_REFERENCE"); !referencePath.empty()) {
    std::ifstream reference(referencePath);
    ASSERT_TRUE(reference) << referencePath;
    std::string line;
    int compared = 0;
    while (std::getline(reference, line)) {
      std::istringstream fields(line);
      std::string name, text, background;
      double light = 0;
      fields >> name >> light >> text >> background;
      const MeasuredText& now = measured.at(name);
      EXPECT_GE(now.contrast, std::min(light, 4.5) - 0.01)
          << name << ": " << now.text.name().toStdString() << " on " << now.background.name().toStdString()
          << " here, " << text << " on " << background << " (" << light << ":1) under the light theme";
      ++compared;
    }
    EXPECT_EQ(compared, 25);
  }

  if (const std::string screenshot = environment("CALVORA_SCREENSHOT"); !screenshot.empty()) {
    QWidget* window = form->widget();
    EXPECT_TRUE(window->screen()->grabWindow(window->winId()).save(QString::fromStdString(screenshot)));
  }
}

}  // namespace

// Text that stands out in every theme: the window drawn under Qt's default light palette and under a dark
// one, every control's text measured against its background (WCAG contrast) on the drawn pixels. No text
// stands out less under the dark palette than under the light one, and the lines of the list boxes, whose
// backgrounds the layout fixes, stand out at least 4.5:1 under both.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/application.h"
#include "tests/contrast.h"
#include "tests/window_fixture.h"

namespace {

// The palette a dark desktop theme gives: Qt's Fusion colours for a dark scheme.
QPalette darkPalette() {
  QPalette dark;
  const QColor face(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xff, 0xff, 0xff);
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
    dark.setColor(role, face);
  dark.setColor(QPalette::Base, base);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                         QPalette::ToolTipText, QPalette::BrightText})
    dark.setColor(role, text);
  dark.setColor(QPalette::ToolTipBase, face);
  dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  dark.setColor(QPalette::HighlightedText, QColor(Qt::black));
  dark.setColor(QPalette::Light, face.lighter(150));
  dark.setColor(QPalette::Midlight, face.lighter(120));
  dark.setColor(QPalette::Mid, face.darker(120));
  dark.setColor(QPalette::Dark, face.darker(150));
  dark.setColor(QPalette::Shadow, QColor(Qt::black));
  return dark;
}

TEST_F(WindowTest, TextStandsOutUnderLightAndDarkPalettes) {
  const QPalette original = QApplication::palette();
  const std::map<std::string, MeasuredText> light = measureAll(*form);

  // A desktop that turns dark while the window is open, and a window opened on a dark desktop.
  QApplication::setPalette(darkPalette());
  Application->ProcessMessages();
  const std::map<std::string, MeasuredText> turnedDark = measureAll(*form);
  auto darkForm = std::make_unique<TForm1>(Application);
  darkForm->runOnCreate();
  darkForm->show();
  const std::map<std::string, MeasuredText> openedDark = measureAll(*darkForm);
  const QImage darkWindow = darkForm->widget()->grab().toImage();
  darkForm.reset();
  QApplication::setPalette(original);

  ASSERT_EQ(light.size(), 26u);
  for (const auto& [name, lit] : light) {
    SCOPED_TRACE(name);
    std::printf("%-13s light %5.2f:1 (%s on %s)   dark %5.2f:1 (%s on %s)\n", name.c_str(), lit.contrast,
                qPrintable(lit.text.name()), qPrintable(lit.background.name()), openedDark.at(name).contrast,
                qPrintable(openedDark.at(name).text.name()),
                qPrintable(openedDark.at(name).background.name()));
    EXPECT_GT(lit.contrast, 2.0) << "no text found";
    for (const auto* dark : {&turnedDark.at(name), &openedDark.at(name)}) {
      EXPECT_GE(dark->contrast, lit.contrast - 0.01)
          << dark->text.name().toStdString() << " on " << dark->background.name().toStdString()
          << " under the dark palette, " << lit.text.name().toStdString() << " on "
          << lit.background.name().toStdString() << " under the light one";
    }
    if (name.starts_with("ListBox")) {
      EXPECT_GE(lit.contrast, 4.5);
      EXPECT_GE(openedDark.at(name).contrast, 4.5);
    }
  }

#ifdef CALVORA_SCREENSHOT_DIR
  QDir().mkpath(QStringLiteral(CALVORA_SCREENSHOT_DIR));
  const QString path = QStringLiteral(CALVORA_SCREENSHOT_DIR "/calvora-dark-palette.png");
  EXPECT_TRUE(darkWindow.save(path));
  std::printf("the window under the dark palette: %s\n", qPrintable(path));
#endif
}

}  // namespace

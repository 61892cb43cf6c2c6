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
#include <QStyle>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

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

struct Measured {
  double contrast = 0;
  QColor text;
  QColor background;
};

// The text of a region: its background is the commonest colour in it, its text the pixel that stands out
// most from that.
Measured measure(const QImage& image, const QRect& region) {
  std::unordered_map<QRgb, int> counts;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  Measured m;
  int most = 0;
  for (const auto& [rgb, count] : counts) {
    if (count > most) most = count, m.background = QColor(rgb);
  }
  for (const auto& [rgb, count] : counts) {
    const double c = contrast(QColor(rgb), m.background);
    if (c > m.contrast) m.contrast = c, m.text = QColor(rgb);
  }
  return m;
}

// Where a control draws its text, in its own coordinates: clear of frames, bevels and indicators.
QRect textRegion(const TControl* control) {
  const QWidget* widget = control->widget();
  const QStyle* style = widget->style();
  const std::string_view kind = control->kind();
  if (kind == "list box" || kind == "memo") {
    const auto* view = static_cast<const QAbstractScrollArea*>(widget);
    return view->viewport()->geometry().adjusted(2, 2, -2, -2);
  }
  if (kind == "radio button" || kind == "check box") {
    const bool radio = kind == "radio button";
    const int indicator =
        style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr,
                           widget) +
        style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                           nullptr, widget);
    return widget->rect().adjusted(indicator + 1, 0, 0, 0);
  }
  if (kind == "button") return widget->rect().adjusted(4, 4, -4, -4);
  if (kind == "edit") return widget->rect().adjusted(3, 3, -3, -3);
  return widget->rect();
}

// Every control that shows text, with what it shows: Zaman selected, so that every list box and check box
// is visible.
std::map<std::string, Measured> measureAll(TForm1& form) {
  QTest::mouseClick(form.RadioButton3->widget(), Qt::LeftButton);
  Application->ProcessMessages();
  std::map<std::string, Measured> result;
  for (const TControl* control : form.controls()) {
    if (control->kind() == "progress bar") continue;  // draws no text
    const QImage image = control->widget()->grab().toImage();
    result[control->name()] = measure(image, textRegion(control));
  }
  return result;
}

TEST_F(WindowTest, TextStandsOutUnderLightAndDarkPalettes) {
  const QPalette original = QApplication::palette();
  const std::map<std::string, Measured> light = measureAll(*form);

  // A desktop that turns dark while the window is open, and a window opened on a dark desktop.
  QApplication::setPalette(darkPalette());
  Application->ProcessMessages();
  const std::map<std::string, Measured> turnedDark = measureAll(*form);
  auto darkForm = std::make_unique<TForm1>(Application);
  darkForm->runOnCreate();
  darkForm->show();
  const std::map<std::string, Measured> openedDark = measureAll(*darkForm);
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

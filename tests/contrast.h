// WCAG 2 contrast between two colours, and the text of the window's controls measured on drawn pixels.
#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/application.h"
#include "window/form1.h"

inline double relativeLuminance(const QColor& colour) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// From 1 (the same) to 21 (black on white).
inline double contrast(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct MeasuredText {
  double contrast = 0;
  QColor text;
  QColor background;
};

// The text of a region: its background is the commonest colour in it, its text the pixel that stands out
// most from that.
inline MeasuredText measureText(const QImage& image, const QRect& region) {
  std::unordered_map<QRgb, int> counts;
  const QRect inside = region & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  MeasuredText m;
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
inline QRect textRegion(const TControl* control) {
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

// Where the pixels come from: what each control paints (hidden ones too), or what the display server shows
// of the window (the controls on show).
enum class Pixels { painted, onScreen };

// Every control that shows text, with what it shows: Zaman selected, so that every list box is visible.
inline std::map<std::string, MeasuredText> measureAll(TForm1& form, Pixels pixels = Pixels::painted) {
  QTest::mouseClick(form.RadioButton3->widget(), Qt::LeftButton);
  Application->ProcessMessages();
  QWidget* window = form.widget();
  QImage screen;
  if (pixels == Pixels::onScreen) {
    QTest::qWait(300);  // the display server has the repaint
    screen = window->screen()->grabWindow(window->winId()).toImage();
  }
  std::map<std::string, MeasuredText> result;
  for (const TControl* control : form.controls()) {
    if (control->kind() == "progress bar") continue;  // draws no text
    QWidget* widget = control->widget();
    if (pixels == Pixels::painted) {
      result[control->name()] = measureText(widget->grab().toImage(), textRegion(control));
    } else if (widget->isVisible()) {
      const QPoint at = widget->mapTo(window, QPoint(0, 0));
      result[control->name()] = measureText(screen, textRegion(control).translated(at));
    }
  }
  return result;
}

#include "platform/qt_bridge.h"

#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <memory>

const QPalette& formPalette() {
  static const QPalette palette = [] {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = fusion->standardPalette();
    QPalette fixed;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
      for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto g = static_cast<QPalette::ColorGroup>(group);
        const auto r = static_cast<QPalette::ColorRole>(role);
        fixed.setBrush(g, r, light.brush(g, r));
      }
    }
    return fixed;
  }();
  return palette;
}

QColor toQColor(TColor color) {
  const QPalette& palette = formPalette();
  switch (color) {
    case clBtnFace:
      return palette.color(QPalette::Button);
    case clWindowText:
      return palette.color(QPalette::WindowText);
    case clWindow:
      return palette.color(QPalette::Base);
    case clMenuHighlight:
      return palette.color(QPalette::Highlight);
    default:
      return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>(color & 0xFF));
  }
}

namespace {
// Relative luminance (WCAG 2).
double luminance(const QColor& colour) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
}  // namespace

QColor textColourOn(const QColor& background) {
  const double l = luminance(background);
  // Contrast with black, (l + 0.05) / 0.05, against contrast with white, 1.05 / (l + 0.05).
  return (l + 0.05) * (l + 0.05) >= 0.05 * 1.05 ? QColor(Qt::black) : QColor(Qt::white);
}

QFont toQFont(const TFont& font) {
  QFont result;
  if (font.name == "MS Sans Serif") {
    // Not here: a sans-serif with the narrow metrics of the classic Windows faces where one is installed,
    // else the system's sans-serif.
    result.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Sans Serif")});
    result.setStyleHint(QFont::SansSerif);
  } else {
    result.setFamily(QString::fromStdString(font.name));
  }
  result.setPixelSize(font.height);
  result.setBold(font.bold);
  return result;
}

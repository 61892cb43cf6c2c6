/*
 * Converts the platform's colours and fonts to Qt's. The form palette is built once, on first use.
 * System colour constants are looked up in it, and any other colour is unpacked from its byte
 * fields. Text colour is chosen by WCAG luminance.
 */
#include "platform/qt_bridge.h"

#include <cmath>

const QPalette& formPalette() {
  // Qt's Fusion colours for a light desktop, written out: Qt 6 gives the Fusion style's standard palette
  // the desktop's dark colours when its theme is dark.
  static const QPalette palette = [] {
    const QColor face(0xef, 0xef, 0xef), disabledText(0xbe, 0xbe, 0xbe);
    QPalette light;
    const auto everyGroup = [&light](QPalette::ColorRole role, const QColor& colour) {
      // Each role is set in every colour group, so no group falls back to another palette.
      for (int group = 0; group < QPalette::NColorGroups; ++group)
        light.setColor(static_cast<QPalette::ColorGroup>(group), role, colour);
    };
    everyGroup(QPalette::WindowText, Qt::black);
    everyGroup(QPalette::Button, face);
    everyGroup(QPalette::Light, Qt::white);
    everyGroup(QPalette::Midlight, QColor(0xca, 0xca, 0xca));
    everyGroup(QPalette::Dark, QColor(0x9f, 0x9f, 0x9f));
    everyGroup(QPalette::Mid, QColor(0xb8, 0xb8, 0xb8));
    everyGroup(QPalette::Text, Qt::black);
    everyGroup(QPalette::BrightText, Qt::white);
    everyGroup(QPalette::ButtonText, Qt::black);
    everyGroup(QPalette::Base, Qt::white);
    everyGroup(QPalette::Window, face);
    everyGroup(QPalette::Shadow, QColor(0x76, 0x76, 0x76));
    everyGroup(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    everyGroup(QPalette::HighlightedText, Qt::white);
    everyGroup(QPalette::Link, Qt::blue);
    everyGroup(QPalette::LinkVisited, Qt::magenta);
    everyGroup(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
    everyGroup(QPalette::NoRole, Qt::black);
    everyGroup(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    everyGroup(QPalette::ToolTipText, Qt::black);
    everyGroup(QPalette::PlaceholderText, QColor(0, 0, 0, 0x80));
    // The disabled overrides come after the everyGroup calls, which would otherwise overwrite
    // them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      light.setColor(QPalette::Disabled, role, disabledText);
    light.setColor(QPalette::Disabled, QPalette::Base, face);
    light.setColor(QPalette::Disabled, QPalette::Dark, disabledText);
    light.setColor(QPalette::Disabled, QPalette::Shadow, QColor(0xb1, 0xb1, 0xb1));
    light.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));
    return light;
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
      // Red comes from bits 16 to 23, green from bits 8 to 15 and blue from bits 0 to 7; for
      // example, 0x00FF8000 gives (255, 128, 0).
      return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>(color & 0xFF));
  }
}

namespace {
// Relative luminance (WCAG 2).
double luminance(const QColor& colour) {
  const auto linear = [](double channel) {
    // This is the sRGB transfer curve, linear below 0.04045 and a 2.4 power above it.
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
  // Only this exact face name is substituted; any other name is passed on as the family.
  if (font.name == "MS Sans Serif") {
    // Not here: a sans-serif with the narrow metrics of the classic Windows faces where one is installed,
    // else the system's sans-serif.
    result.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Sans Serif")});
    result.setStyleHint(QFont::SansSerif);
  } else {
    result.setFamily(QString::fromStdString(font.name));
  }
  // Height is taken as pixels, not points.
  result.setPixelSize(font.height);
  result.setBold(font.bold);
  return result;
}

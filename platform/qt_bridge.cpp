#include "platform/qt_bridge.h"

#include <QApplication>
#include <QPalette>

QColor toQColor(TColor color) {
  const QPalette palette = QApplication::palette();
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

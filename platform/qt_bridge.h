// Conversions between the platform's values and Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "platform/control.h"

// A fixed colour as it is; a system colour from the application's palette.
QColor toQColor(TColor color);
QFont toQFont(const TFont& font);
inline QString toQString(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string toStdString(const QString& text) {
  return text.toStdString();
}

// Conversions between the platform's values and Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string>

#include "platform/graphics.h"

// The palette of every form: Qt's Fusion colours for a light desktop, whatever palette the desktop's theme
// gives, so that the colours a layout fixes (red, maroon, teal, blue captions on the face; yellow, lime, red
// list boxes) meet the face and the text they were chosen for. Every colour of every group is set, so none is
// taken from the application's palette. The application draws with the Fusion style whatever the desktop's
// (TApplication::Initialize), the style these colours belong to.
const QPalette& formPalette();

// A fixed colour as it is; a system colour from the form palette.
QColor toQColor(TColor color);

// Black or white, whichever stands out more against `background` (WCAG contrast): at least 4.58:1 on any
// colour.
QColor textColourOn(const QColor& background);
QFont toQFont(const TFont& font);
inline QString toQString(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string toStdString(const QString& text) {
  return text.toStdString();
}

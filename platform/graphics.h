// Colours and fonts as the controls state them; qt_bridge turns them into Qt's.
#pragma once

#include <cstdint>
#include <string>

// A colour: 0x00RRGGBB for fixed colours; values with the top byte 0xFF name a system colour, which the
// platform takes from the desktop's palette.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clTeal = 0x008080;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = 0xFF000001;        // face of buttons and dialogs
inline constexpr TColor clWindowText = 0xFF000002;     // text in windows
inline constexpr TColor clWindow = 0xFF000003;         // background of edit boxes and lists
inline constexpr TColor clMenuHighlight = 0xFF000004;  // highlighted menu items

// "MS Sans Serif" is drawn with the system's sans-serif font at the same pixel height.
struct TFont {
  std::string name = "MS Sans Serif";
  int height = 11;  // character height in pixels
  TColor color = clWindowText;
  bool bold = false;
  bool operator==(const TFont&) const = default;
};

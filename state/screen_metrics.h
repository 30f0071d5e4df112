// The screen metrics every drawing routine reads (set by OpenGraphics, screen/graphics_setup.h),
// the colours of the colour scheme, and the conversions between the 640 x 350 virtual screen and
// device pixels.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "state/setup_record.h"

namespace hv {

// --- screen metrics (set by OpenGraphics, read-only afterwards) --------------------------------
struct ScreenMetricsRecord {
  int16_t graphDriver = 0;  // driver number reported by detection (1 CGA .. 10 PC3270)
  int16_t graphMode = 0;    // the preferred mode of graphDriver, the mode in use
  int16_t maxX = 639;       // largest device x and y
  int16_t maxY = 349;
  int16_t centreX = 319;  // maxX div 2, maxY div 2
  int16_t centreY = 174;
  int16_t maxColor = 15;          // largest colour number of the mode
  double ScaleX = 639.0 / 640.0;  // maxX / 640
  double ScaleY = 349.0 / 350.0;  // maxY / 350
  int16_t y175 = 174;             // Round(175 x ScaleY), used by the note drawing
  uint16_t textSegment = 0xB800;  // text-screen memory of the text-mode boxes
  // The colours the drawing code passes to the graphics library, element k for what slot k
  // labels (1 frame lines, 2 staff lines, 3 menu texts, 4 icons, 5 pull-down frames, 6 pull-down
  // texts, 7 title, 8 notes and answer marks, 9 background fills, 10 message texts, 11..18 text
  // screens). Index 0 is unused so that DrawColor[k] reads as slot k. Derived by
  // ApplyColorScheme, never saved.
  std::array<int16_t, kColorSlots + 1> DrawColor{};
};
inline ScreenMetricsRecord screenMetrics;

// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline int16_t& graphDriver = screenMetrics.graphDriver;
inline int16_t& graphMode = screenMetrics.graphMode;
inline int16_t& maxX = screenMetrics.maxX;
inline int16_t& maxY = screenMetrics.maxY;
inline int16_t& centreX = screenMetrics.centreX;
inline int16_t& centreY = screenMetrics.centreY;
inline int16_t& maxColor = screenMetrics.maxColor;
inline double& ScaleX = screenMetrics.ScaleX;
inline double& ScaleY = screenMetrics.ScaleY;
inline int16_t& y175 = screenMetrics.y175;
inline uint16_t& textSegment = screenMetrics.textSegment;
inline std::array<int16_t, kColorSlots + 1>& DrawColor = screenMetrics.DrawColor;

// The virtual screen every position is given on.
constexpr double VIRTUAL_WIDTH = 640.0;
constexpr double VIRTUAL_HEIGHT = 350.0;

// --- colours -----------------------------------------------------------------------------------
// Colour number (0..15) to the 6-bit palette value of the 16-colour adapters.
constexpr std::array<uint8_t, 16> PALETTE_TABLE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                   56, 57, 58, 59, 60, 61, 62, 63};
// Colour slots 1..18 in slot order (index 0 is slot 1): the defaults, and the defaults that
// replace them on Hercules when no setup file was read.
constexpr std::array<uint8_t, kColorSlots> DEFAULT_COLOR_SCHEME = {
    9, 7, 11, 10, 4, 14, 13, 12, 0, 1, 12, 11, 14, 10, 14, 1, 12, 0};
constexpr std::array<uint8_t, kColorSlots> HERCULES_COLOR_SCHEME = {
    15, 15, 15, 15, 15, 15, 15, 15, 0, 7, 15, 7, 12, 15, 0, 15, 15, 0};

// --- displays ----------------------------------------------------------------------------------
// The three ways a display shows the colour scheme.
enum class DisplayClass {
  TwoColour,  // CGA, MCGA: colour 15 on a chosen background
  Hercules,   // white on black
  Palette,    // EGA, EGA64, EGA monochrome, AT&T 400, VGA: slot colours through the palette
};
DisplayClass DisplayClassOf(int driver);
// The mode forced after detection (0 for drivers that are refused).
int PreferredMode(int driver);
// Drivers 1, 2, 3, 4, 5, 7, 8 and 9.
bool IsSupportedDriver(int driver);

// --- virtual <-> device ------------------------------------------------------------------------
// The integer nearest to v, halves to the even neighbour.
inline int Nearest(double v) {
  return static_cast<int>(std::nearbyint(v));
}
// Truncating conversions (lines, boxes, fills, images, most texts).
inline int ToDevX(double v) {
  return static_cast<int>(std::trunc(v * ScaleX));
}
inline int ToDevY(double v) {
  return static_cast<int>(std::trunc(v * ScaleY));
}
// Rounding conversions (menu texts, the highlight table, title texts).
inline int RoundDevX(double v) {
  return Nearest(v * ScaleX);
}
inline int RoundDevY(double v) {
  return Nearest(v * ScaleY);
}
// Device to virtual for hit tests; the device value is taken as an unsigned 16-bit number.
inline int ToVirtX(int d) {
  return static_cast<int>(std::trunc(static_cast<uint16_t>(d) / ScaleX));
}
inline int ToVirtY(int d) {
  return static_cast<int>(std::trunc(static_cast<uint16_t>(d) / ScaleY));
}

}  // namespace hv

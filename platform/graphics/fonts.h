// Fonts of the machine: bitmap fonts (8x8 for graphics text, 8x16 CP437 for the text screen)
// and the two stroked fonts of the graphics library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hv::pc {

struct BitmapFont {
  int width = 8;
  int height = 0;
  std::vector<uint8_t> rows;  // 256 glyphs x height rows, bit 7 = leftmost pixel
  const uint8_t* Glyph(uint8_t ch) const { return rows.data() + static_cast<size_t>(ch) * height; }
  bool Empty() const { return rows.empty(); }
};

// One stroked glyph in font design units (y grows downward, 0 = baseline).
struct StrokeGlyph {
  int left = 0;   // left and right bearing positions relative to the glyph origin
  int right = 0;
  std::vector<std::vector<std::pair<int, int>>> strokes;  // pen-down polylines
};

struct StrokeFont {
  std::array<StrokeGlyph, 96> glyphs;  // characters 32..127
  int capHeight = 0;                   // height of capitals above the baseline, design units
  int descent = 0;                     // depth of descenders below the baseline, design units
  bool Empty() const { return capHeight == 0; }
};

// Reads a PC Screen Font (PSF1 or PSF2, gzip-compressed or not). False on any failure.
bool LoadPsfFont(const std::string& path, BitmapFont& out);
// Reads a Hershey font in the .jhf text form. False on any failure.
bool LoadHersheyFont(const std::string& path, StrokeFont& out);

struct FontSet {
  BitmapFont graphics8x8;  // default graphics-text font
  BitmapFont text8x16;     // text-screen character set (CP437)
  StrokeFont triplex;      // "Triplex": Hershey Roman Triplex
  StrokeFont sansSerif;    // "Sans Serif": Hershey Roman Simplex
};

// Loads the fonts from the system's font folders (console-data, hershey-fonts-data), or from
// HARMOVISTA_FONT_DIR when set. `error` names what is missing when it returns false.
bool LoadSystemFonts(FontSet& out, std::string& error);
// The fonts loaded once for the whole process (loaded on first use; aborts with a message when
// the font packages are not installed).
const FontSet& SystemFonts();

}  // namespace hv::pc

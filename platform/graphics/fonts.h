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
  int glyphCount = 0;         // 256 for the machine's fonts (a loaded PSF may hold 512)
  std::vector<uint8_t> rows;  // glyphCount glyphs x height rows, bit 7 = leftmost pixel
  const uint8_t* Glyph(uint8_t ch) const { return rows.data() + static_cast<size_t>(ch) * height; }
  bool Empty() const { return rows.empty(); }
};

// One stroked glyph in font design units (y grows downward, 0 = baseline).
struct StrokeGlyph {
  int left = 0;  // left and right bearing positions relative to the glyph origin
  int right = 0;
  std::vector<std::vector<std::pair<int, int>>> strokes;  // pen-down polylines
  int Advance() const { return right - left; }
};

struct StrokeFont {
  std::array<StrokeGlyph, 96> glyphs;  // characters 32..127
  int capHeight = 0;                   // height of capitals above the baseline, design units
  int descent = 0;                     // depth of descenders below the baseline, design units
  bool Empty() const { return capHeight == 0; }
  // The glyph drawn for a byte: characters outside 32..127 are drawn as "?".
  const StrokeGlyph& For(uint8_t ch) const {
    return glyphs[(ch >= 32 && ch < 128) ? ch - 32 : '?' - 32];
  }
};

// Unicode code points of each glyph of a PSF font, from the font's own table (empty lists
// where the font has none).
using GlyphUnicodeTable = std::vector<std::vector<char32_t>>;

// Reads a PC Screen Font (PSF1 or PSF2, gzip-compressed or not) of width 8 or less. False on
// any failure. `unicode`, when given, receives the font's Unicode table (one list per glyph;
// all empty when the file has no table).
bool LoadPsfFont(const std::string& path, BitmapFont& out, GlyphUnicodeTable* unicode = nullptr);

// Reads a Hershey font in the .jhf text form (the first 96 glyphs are characters 32..127;
// the lines of a glyph may be wrapped). The baseline is the bottom of "H", capHeight its
// height, descent the depth of the lowest of "g", "j", "p", "q", "y". False on any failure.
bool LoadHersheyFont(const std::string& path, StrokeFont& out);

// The Unicode code point of each CP437 character (0x01..0x1F and 0x7F as their graphic forms).
char32_t Cp437CodePoint(uint8_t ch);

// One source of glyphs for BuildCp437Font: a font and the code points of its glyphs.
struct GlyphSource {
  const BitmapFont* font;
  const GlyphUnicodeTable* unicode;
};
// A 256-glyph font in CP437 order: each character takes the first glyph of the sources (in
// order) whose table lists its code point; a character no source has keeps the first source's
// glyph of the same number. Sources of another height than the first are skipped.
BitmapFont BuildCp437Font(const std::vector<GlyphSource>& sources);

struct FontSet {
  BitmapFont graphics8x8;  // default graphics-text font
  BitmapFont text8x16;     // text-screen character set (CP437)
  StrokeFont triplex;      // "Triplex": Hershey Roman Triplex
  StrokeFont sansSerif;    // "Sans Serif": Hershey Roman Simplex
};

// Loads the fonts from the system's font folders (console-data, hershey-fonts-data), or from
// HARMOVISTA_FONT_DIR when set (every file is then looked for in that folder only). `error`
// names what is missing when it returns false.
//   graphics8x8: cp865-8x8.psf.gz (the IBM CP437 layout but for three Nordic letters), with
//                those three (0x9B, 0x9D, 0xAF) taken by code point from lat9w-08.psf.gz;
//   text8x16:    default8x16.psf.gz, put in CP437 order by its Unicode table;
//   triplex:     rowmant.jhf; sansSerif: rowmans.jhf.
bool LoadSystemFonts(FontSet& out, std::string& error);
// The fonts loaded once for the whole process (loaded on first use; aborts with a message when
// the font packages are not installed).
const FontSet& SystemFonts();

}  // namespace hv::pc

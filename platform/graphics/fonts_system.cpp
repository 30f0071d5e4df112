// The machine's fonts, found in the system's font folders.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/graphics/fonts.h"
#include "platform/log.h"

namespace hv::pc {
namespace {

// Default folders, both replaced by HARMOVISTA_FONT_DIR when PathOf finds it set.
constexpr const char* kConsoleFontDir = "/usr/share/consolefonts";
constexpr const char* kHersheyDir = "/usr/share/hershey-fonts";

// The 8x8 base font has the IBM layout of CP437 except these three Nordic letters; the
// glyphs of these places come from the supplementary font, by code point.
constexpr const char* kGraphicsFont = "cp865-8x8.psf.gz";
constexpr const char* kGraphicsSupplement = "lat9w-08.psf.gz";
constexpr uint8_t kNordicPlaces[] = {0x9B, 0x9D, 0xAF};  // there: ø, Ø, ¤
constexpr const char* kTextFont = "default8x16.psf.gz";
constexpr const char* kTriplexFont = "rowmant.jhf";
constexpr const char* kSansSerifFont = "rowmans.jhf";

// A variable that is set but empty counts as not set, so the system folder is used. The
// environment is read again at each call.
std::string PathOf(const char* systemDir, const char* name) {
  const char* overrideDir = std::getenv("HARMOVISTA_FONT_DIR");
  std::filesystem::path dir = (overrideDir != nullptr && *overrideDir != '\0')
                                  ? std::filesystem::path(overrideDir)
                                  : std::filesystem::path(systemDir);
  return (dir / name).string();
}

// The base font is loaded without its own Unicode table and gets one made here, so BuildCp437Font
// keeps its glyphs in place and looks elsewhere just for the places left without a code point.
bool LoadGraphicsFont(BitmapFont& out, std::string& error) {
  BitmapFont base;
  std::string basePath = PathOf(kConsoleFontDir, kGraphicsFont);
  // The 256 glyphs are required because the loops below write to table entries 0 to 255.
  if (!LoadPsfFont(basePath, base) || base.height != 8 || base.glyphCount < 256) {
    error = "cannot read the 8x8 font " + basePath;
    return false;
  }
  // The base font's own order, said as code points, but for the three places that the
  // supplement fills.
  GlyphUnicodeTable baseTable(static_cast<size_t>(base.glyphCount));
  for (int ch = 0; ch < 256; ++ch) {
    baseTable[static_cast<size_t>(ch)].push_back(Cp437CodePoint(static_cast<uint8_t>(ch)));
  }
  // With its list empty, place 0x9B no longer matches U+00A2 in the base font, so the search goes
  // on to the supplement. If that has no match, BuildCp437Font falls back to the base glyph of the
  // same number.
  for (uint8_t place : kNordicPlaces) baseTable[place].clear();
  BitmapFont supplement;
  GlyphUnicodeTable supplementTable;
  bool haveSupplement =
      LoadPsfFont(PathOf(kConsoleFontDir, kGraphicsSupplement), supplement, &supplementTable);
  std::vector<GlyphSource> sources = {{&base, &baseTable}};
  // A missing supplement is not an error: the three places then show the base font's own letters.
  // The sources hold pointers to the locals above, which must live until the font is built.
  if (haveSupplement) sources.push_back({&supplement, &supplementTable});
  out = BuildCp437Font(sources);
  return !out.Empty();
}

bool LoadTextFont(BitmapFont& out, std::string& error) {
  BitmapFont font;
  GlyphUnicodeTable table;
  std::string path = PathOf(kConsoleFontDir, kTextFont);
  if (!LoadPsfFont(path, font, &table) || font.height != 16 || font.glyphCount < 256) {
    error = "cannot read the 8x16 font " + path;
    return false;
  }
  // This font's own table decides the order, so its glyphs may be stored in another order than
  // CP437.
  out = BuildCp437Font({{&font, &table}});
  return !out.Empty();
}

bool LoadStroke(const char* name, StrokeFont& out, std::string& error) {
  std::string path = PathOf(kHersheyDir, name);
  if (!LoadHersheyFont(path, out)) {
    error = "cannot read the stroked font " + path;
    return false;
  }
  return true;
}

}  // namespace

// The loads stop at the first failure, so `error` names that one file. `out` is assigned after the
// four have succeeded and is never left half filled.
bool LoadSystemFonts(FontSet& out, std::string& error) {
  FontSet fonts;
  if (!LoadGraphicsFont(fonts.graphics8x8, error) || !LoadTextFont(fonts.text8x16, error) ||
      !LoadStroke(kTriplexFont, fonts.triplex, error) ||
      !LoadStroke(kSansSerifFont, fonts.sansSerif, error)) {
    return false;
  }
  out = std::move(fonts);
  return true;
}

const FontSet& SystemFonts() {
  // A function-local static is initialised once, even when several threads make the first call
  // together; later calls return the same object.
  static const FontSet fonts = [] {
    FontSet f;
    std::string error;
    if (!LoadSystemFonts(f, error)) {
      log::Sayf(
          "%s (install console-data and hershey-fonts-data, or set "
          "HARMOVISTA_FONT_DIR to a folder holding the font files)",
          error.c_str());
      // There is no error return here, so callers may use the reference without a check.
      std::abort();
    }
    return f;
  }();
  return fonts;
}

}  // namespace hv::pc

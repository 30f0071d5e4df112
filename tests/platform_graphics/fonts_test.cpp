// Font files: PSF1/PSF2 (plain and gzip), Hershey .jhf, CP437 ordering and the system fonts.
#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "gfx_support.h"

namespace hv::pc::test {
namespace {

// The function is void because ASSERT macros return from the function they stand in. A failed
// assertion therefore ends just this helper: the calling test goes on to load the file and reports
// its own failures as well.
void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes, bool gzip) {
  if (gzip) {
    gzFile f = gzopen(p.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    gzclose(f);
  } else {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // caller can open the file at once.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
}

// 256 glyphs of 8 rows, every row of glyph k holding k; glyph k says it is the CP437
// character 255 - k.
std::vector<uint8_t> ReversedPsf1() {
  // PSF1 header: two magic bytes, a mode whose bit 1 announces a Unicode table while the clear bit
  // 0 means 256 glyphs, and the number of bytes per glyph.
  std::vector<uint8_t> d = {0x36, 0x04, 0x02, 8};
  for (int k = 0; k < 256; ++k) d.insert(d.end(), 8, static_cast<uint8_t>(k));
  for (int k = 0; k < 256; ++k) {
    // Table entries are 16-bit code points, low byte first, each list closed by 0xFFFF. Glyph 190
    // stands for 255 - 190 = 65, so its entry is 41 00 FF FF.
    char32_t cp = Cp437CodePoint(static_cast<uint8_t>(255 - k));
    d.push_back(static_cast<uint8_t>(cp & 0xFF));
    d.push_back(static_cast<uint8_t>(cp >> 8));
    d.push_back(0xFF);
    d.push_back(0xFF);
  }
  return d;
}

// Appends the value least significant byte first, whatever the host's byte order: 300 becomes 2C
// 01 00 00.
void Put32(std::vector<uint8_t>& d, uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Covers one to three bytes, which reaches U+FFFF; there is no four-byte form, so larger code
// points must not be passed. U+2500 becomes E2 94 80.
void PutUtf8(std::vector<uint8_t>& d, char32_t cp) {
  if (cp < 0x80) {
    d.push_back(static_cast<uint8_t>(cp));
  } else if (cp < 0x800) {
    d.push_back(static_cast<uint8_t>(0xC0 | cp >> 6));
    d.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
  } else {
    d.push_back(static_cast<uint8_t>(0xE0 | cp >> 12));
    d.push_back(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
    d.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
  }
}

// 300 glyphs of 16 rows (row value = glyph number & 0xFF). Glyphs 0..255 are CP437 in order,
// except that 0xC4 has no code point there: glyph 299 is U+2500. Glyph 10 also carries a
// multi-character sequence, which is not a code point of its own.
std::vector<uint8_t> Psf2With300Glyphs() {
  std::vector<uint8_t> d;
  // Eight 32-bit fields make up the 32-byte PSF2 header: magic, version, header size, flags (1 =
  // Unicode table), glyph count, bytes per glyph, height, width. The width therefore starts at
  // byte 28, which the test of damaged files relies on.
  Put32(d, 0x864AB572u);
  Put32(d, 0);
  Put32(d, 32);
  Put32(d, 1);
  Put32(d, 300);
  Put32(d, 16);
  Put32(d, 16);
  Put32(d, 8);
  for (int k = 0; k < 300; ++k) d.insert(d.end(), 16, static_cast<uint8_t>(k & 0xFF));
  for (int k = 0; k < 300; ++k) {
    if (k < 256 && k != 0xC4) PutUtf8(d, Cp437CodePoint(static_cast<uint8_t>(k)));
    if (k == 299) PutUtf8(d, 0x2500);
    if (k == 10) {
      // 0xFE opens a sequence and 0xFF closes the glyph's entry; neither byte can occur in UTF-8.
      // The sequence begins with U+2500 on purpose: a loader that took its members for single code
      // points would list three for glyph 10 and offer it as a rival to glyph 299.
      d.push_back(0xFE);
      PutUtf8(d, 0x2500);
      PutUtf8(d, 0x0301);
    }
    d.push_back(0xFF);
  }
  return d;
}

TEST(Psf, Psf1WithUnicodeTablePlainAndCompressed) {
  TempDir dir;
  for (bool gz : {false, true}) {
    auto path = dir.Path() / (gz ? "f.psf.gz" : "f.psf");
    WriteFile(path, ReversedPsf1(), gz);
    BitmapFont font;
    GlyphUnicodeTable table;
    ASSERT_TRUE(LoadPsfFont(path.string(), font, &table)) << gz;
    EXPECT_EQ(font.height, 8);
    EXPECT_EQ(font.glyphCount, 256);
    // Loading keeps the order of the file, so glyph 0x41 still holds 0x41 here; BuildCp437Font
    // does the reordering.
    EXPECT_EQ(font.Glyph(0x41)[3], 0x41);
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[0], std::vector<char32_t>{Cp437CodePoint(255)});
    BitmapFont ordered = BuildCp437Font({{&font, &table}});
    EXPECT_EQ(ordered.glyphCount, 256);
    // The character 0x41 must come from glyph 255 - 65 = 190, whose rows hold 190. As 255 is odd,
    // no character is its own mirror image, so a font passed through unsorted fails at each of
    // these places.
    for (int ch : {0x00, 0x41, 0xC4, 0xFF}) {
      EXPECT_EQ(ordered.Glyph(static_cast<uint8_t>(ch))[0], 255 - ch) << ch;
    }
  }
}

TEST(Psf, Psf2GlyphsBeyond256AndSequences) {
  TempDir dir;
  auto path = dir.Path() / "f2.psfu";
  WriteFile(path, Psf2With300Glyphs(), false);
  BitmapFont font;
  GlyphUnicodeTable table;
  ASSERT_TRUE(LoadPsfFont(path.string(), font, &table));
  EXPECT_EQ(font.height, 16);
  EXPECT_EQ(font.glyphCount, 300);
  EXPECT_EQ(table[10].size(), 1u);  // the sequence is not counted
  BitmapFont ordered = BuildCp437Font({{&font, &table}});
  // 299 & 0xFF is 43, whereas glyph 0xC4 of the file holds 196, so the value tells that the glyph
  // was found through the table beyond the first 256.
  EXPECT_EQ(ordered.Glyph(0xC4)[5], 299 & 0xFF);
  EXPECT_EQ(ordered.Glyph(0x41)[5], 0x41);
  EXPECT_EQ(ordered.Glyph(0x00)[5], 0x00);  // no code point anywhere: keeps its own glyph
}

// Sources are consulted in the order given: the second supplies a character the first has no code
// point for, but does not replace one the first has.
TEST(Psf, LaterSourcesFillWhatTheFirstLacks) {
  TempDir dir;
  WriteFile(dir.Path() / "a.psf", ReversedPsf1(), false);
  BitmapFont a;
  GlyphUnicodeTable at;
  ASSERT_TRUE(LoadPsfFont((dir.Path() / "a.psf").string(), a, &at));
  // A copy, because the second source still needs the full table with "A" in it.
  GlyphUnicodeTable firstLacks = at;
  firstLacks[255 - 0x41].clear();  // the first source has no "A"
  BitmapFont b = a;
  // Inverted rows show which source a glyph came from. "A" must be ~190 = 65, taken from b; "B"
  // must be 255 - 66 = 189, taken from a, where b would give 66.
  for (auto& r : b.rows) r = static_cast<uint8_t>(~r);
  BitmapFont ordered = BuildCp437Font({{&a, &firstLacks}, {&b, &at}});
  EXPECT_EQ(ordered.Glyph(0x41)[0], static_cast<uint8_t>(~(255 - 0x41)));
  EXPECT_EQ(ordered.Glyph(0x42)[0], 255 - 0x42);
}

TEST(Psf, DamagedOrMissingFilesAreRefused) {
  TempDir dir;
  BitmapFont font;
  EXPECT_FALSE(LoadPsfFont((dir.Path() / "none.psf").string(), font));
  std::vector<uint8_t> d = ReversedPsf1();
  // The header still promises 256 * 8 = 2048 glyph bytes but 800 are left. The data is cut before
  // compression, so the gzip stream itself is complete and just its content is short.
  d.resize(4 + 100 * 8);  // cut inside the glyphs
  WriteFile(dir.Path() / "cut.psf", d, true);
  EXPECT_FALSE(LoadPsfFont((dir.Path() / "cut.psf").string(), font));
  WriteFile(dir.Path() / "junk.psf", {1, 2, 3, 4, 5, 6, 7, 8}, false);
  EXPECT_FALSE(LoadPsfFont((dir.Path() / "junk.psf").string(), font));
  std::vector<uint8_t> wide = Psf2With300Glyphs();
  // Byte 28 is the low byte of the width, the last header field; the rest of the font stays valid,
  // so the width is the one thing wrong with it.
  wide[28] = 9;  // a width of 9 is not a font this machine uses
  WriteFile(dir.Path() / "wide.psf", wide, false);
  EXPECT_FALSE(LoadPsfFont((dir.Path() / "wide.psf").string(), font));
}

// A Hershey file of 96 glyphs: all empty but "H" (whose line is wrapped), "g" and "!".
std::string SmallHershey() {
  std::string s;
  for (int i = 0; i < 96; ++i) {
    const char c = static_cast<char>(32 + i);
    if (c == 'H') {
      // Bearings, two stems from y -12 to 9 and a bar; wrapped after the third pair.
      s += "    8  9MWOFO[ R\nUFU[ ROPUP\n";
    } else if (c == 'g') {
      // The stroke runs down to '`', which is 14 below 'R'. With the baseline at 9 that gives the
      // descent of 5 the test expects.
      s += "  103  3MWRRR`\n";
    } else if (c == '!') {
      // This line ends in CR LF, the others in LF, so the reader has to cope with both.
      s += "   12  6NVRFRT RRYRZ\r\n";
    } else {
      s += "  699  1JZ\n";
    }
  }
  return s;
}

TEST(Hershey, ReadsGlyphsJoinsWrappedLinesAndFindsTheBaseline) {
  TempDir dir;
  auto path = dir.Path() / "small.jhf";
  std::ofstream(path) << SmallHershey();
  StrokeFont font;
  ASSERT_TRUE(LoadHersheyFont(path.string(), font));
  // The stems of "H" run from -12 to 9. The bottom, 9, becomes the baseline, giving a capital
  // height of 21 and shifting each y by -9: -12 becomes -21, 9 becomes 0 and the bar at -2 becomes
  // -11.
  EXPECT_EQ(font.capHeight, 21);
  EXPECT_EQ(font.descent, 5);
  const StrokeGlyph& h = font.For('H');
  EXPECT_EQ(h.left, -5);
  EXPECT_EQ(h.right, 5);
  EXPECT_EQ(h.Advance(), 10);
  ASSERT_EQ(h.strokes.size(), 3u);
  EXPECT_EQ(h.strokes[0], (std::vector<std::pair<int, int>>{{-3, -21}, {-3, 0}}));
  EXPECT_EQ(h.strokes[1], (std::vector<std::pair<int, int>>{{3, -21}, {3, 0}}));
  EXPECT_EQ(h.strokes[2], (std::vector<std::pair<int, int>>{{-3, -11}, {3, -11}}));
  EXPECT_EQ(font.For('!').strokes.size(), 2u);
  // "JZ" means bearings of -8 and 8, so an empty glyph still advances by 16.
  EXPECT_EQ(font.For(' ').Advance(), 16);
  // The addresses are compared: a character outside the font yields the "?" glyph itself, not a
  // lookalike.
  EXPECT_EQ(&font.For(200), &font.For('?'));
}

TEST(Hershey, TooFewGlyphsOrBadCountsAreRefused) {
  TempDir dir;
  StrokeFont font;
  std::ofstream(dir.Path() / "short.jhf") << "  699  1JZ\n";
  EXPECT_FALSE(LoadHersheyFont((dir.Path() / "short.jhf").string(), font));
  std::string bad = SmallHershey();
  // The replacement has the same length, so the columns stay aligned and the count field is merely
  // no longer a number.
  bad.replace(bad.find("  9MW"), 5, "  xMW");
  std::ofstream(dir.Path() / "bad.jhf") << bad;
  EXPECT_FALSE(LoadHersheyFont((dir.Path() / "bad.jhf").string(), font));
  std::string cut = SmallHershey();
  // An empty glyph's line is 5 + 3 + 2 characters and a line feed, 11 in all. Swapping one line
  // for another keeps 96 glyphs, so the refusal must come from the count of 40 pairs and not from
  // a missing glyph.
  cut.resize(cut.size() - 11);  // the last glyph's line
  cut += "    1 40MW\n";        // promises more pairs than the file has
  std::ofstream(dir.Path() / "cut.jhf") << cut;
  EXPECT_FALSE(LoadHersheyFont((dir.Path() / "cut.jhf").string(), font));
  EXPECT_FALSE(LoadHersheyFont((dir.Path() / "missing.jhf").string(), font));
}

// True when some row of the glyph is all set / some column is set in every row.
bool HasFullRow(const BitmapFont& f, uint8_t ch) {
  for (int r = 0; r < f.height; ++r) {
    if (f.Glyph(ch)[r] == 0xFF) return true;
  }
  return false;
}
bool HasFullColumn(const BitmapFont& f, uint8_t ch) {
  // A bit survives the AND only when it is set in each row: 0x18 and 0x38 leave 0x18. With a
  // height of 0 nothing is cleared and the result is true.
  uint8_t all = 0xFF;
  for (int r = 0; r < f.height; ++r) all &= f.Glyph(ch)[r];
  return all != 0;
}

// Box-drawing characters give the ordering away: in Latin-1 order, for example, 0xC4 would be a
// letter and not a horizontal line. The checks on "A" and the space rule out a font that is simply
// filled in.
TEST(SystemFonts, BitmapFontsAreInCp437Order) {
  const FontSet& fonts = SystemFonts();
  for (const BitmapFont* f : {&fonts.graphics8x8, &fonts.text8x16}) {
    EXPECT_EQ(f->glyphCount, 256);
    EXPECT_EQ(f->width, 8);
    EXPECT_TRUE(HasFullRow(*f, 0xC4));                             // ─
    EXPECT_TRUE(HasFullRow(*f, 0xCD));                             // ═
    EXPECT_TRUE(HasFullColumn(*f, 0xB3));                          // │
    EXPECT_TRUE(HasFullColumn(*f, 0xBA));                          // ║
    EXPECT_TRUE(HasFullRow(*f, 0xDB) && HasFullColumn(*f, 0xDB));  // █
    EXPECT_FALSE(HasFullRow(*f, 'A'));
    int blank = 0;
    for (int r = 0; r < f->height; ++r) blank += f->Glyph(' ')[r] == 0;
    EXPECT_EQ(blank, f->height);
  }
  EXPECT_EQ(fonts.graphics8x8.height, 8);
  EXPECT_EQ(fonts.text8x16.height, 16);
}

// CP865 has ø, Ø and ¤ at 0x9B, 0x9D and 0xAF, where CP437 has the cent sign, the yen sign and ».
// The test reads the installed console font, so it needs that file at this path.
TEST(SystemFonts, TheNordicPlacesOfTheGraphicsFontHoldTheCp437Characters) {
  // 0x9B is the cent sign in CP437: the same glyph as the supplementary font's U+00A2.
  BitmapFont supplement;
  GlyphUnicodeTable table;
  ASSERT_TRUE(LoadPsfFont("/usr/share/consolefonts/lat9w-08.psf.gz", supplement, &table));
  for (auto [ch, cp] : {std::pair<uint8_t, char32_t>{0x9B, 0xA2}, {0x9D, 0xA5}, {0xAF, 0xBB}}) {
    // -1 means not found; the outer loop stops after the first glyph that lists the code point.
    int glyph = -1;
    for (size_t g = 0; g < table.size() && glyph < 0; ++g) {
      for (char32_t c : table[g]) {
        if (c == cp) glyph = static_cast<int>(g);
      }
    }
    ASSERT_GE(glyph, 0);
    // Glyphs lie one after another at one byte a row, so in this 8-row font glyph g starts at byte
    // 8 * g.
    const uint8_t* want = supplement.rows.data() + glyph * 8;
    EXPECT_TRUE(std::equal(want, want + 8, SystemFonts().graphics8x8.Glyph(ch))) << int(ch);
  }
}

TEST(SystemFonts, StrokedFontsHaveHersheyProportions) {
  const FontSet& fonts = SystemFonts();
  for (const StrokeFont* f : {&fonts.triplex, &fonts.sansSerif}) {
    EXPECT_EQ(f->capHeight, 21);
    EXPECT_EQ(f->descent, 7);
    EXPECT_FALSE(f->For('A').strokes.empty());
    EXPECT_TRUE(f->For(' ').strokes.empty());
    // Different advances show that the spacing is proportional.
    EXPECT_GT(f->For('M').Advance(), f->For('i').Advance());
  }
  // Triplex strokes are drawn three times over: many more points than the simplex.
  size_t t = 0, s = 0;
  for (const auto& st : fonts.triplex.For('H').strokes) t += st.size();
  for (const auto& st : fonts.sansSerif.For('H').strokes) s += st.size();
  // The threshold is twice, not three times, the points, as the two designs need not match point
  // for point.
  EXPECT_GT(t, 2 * s);
}

TEST(SystemFonts, TheFontFolderCanBeOverridden) {
  TempDir dir;
  const char* old = std::getenv("HARMOVISTA_FONT_DIR");
  // The text is copied because a later setenv may invalidate the pointer from getenv. After that,
  // old serves just to tell whether the variable was set.
  std::string saved = old ? old : "";
  setenv("HARMOVISTA_FONT_DIR", dir.Path().string().c_str(), 1);
  FontSet fonts;
  std::string error;
  // The folder is still empty, so loading must fail and the message must name the folder that was
  // searched.
  EXPECT_FALSE(LoadSystemFonts(fonts, error));
  EXPECT_NE(error.find(dir.Path().string()), std::string::npos) << error;
  // With these five files in place the same call succeeds, which shows that the variable is read
  // again at each load and that one folder can serve both kinds of font.
  for (const char* name : {"cp865-8x8.psf.gz", "lat9w-08.psf.gz", "default8x16.psf.gz"}) {
    std::filesystem::copy_file(std::filesystem::path("/usr/share/consolefonts") / name,
                               dir.Path() / name);
  }
  for (const char* name : {"rowmant.jhf", "rowmans.jhf"}) {
    std::filesystem::copy_file(std::filesystem::path("/usr/share/hershey-fonts") / name,
                               dir.Path() / name);
  }
  error.clear();
  EXPECT_TRUE(LoadSystemFonts(fonts, error)) << error;
  EXPECT_EQ(fonts.graphics8x8.rows, SystemFonts().graphics8x8.rows);
  // The environment belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECT and not ASSERT, so a failed one still gets here.
  if (old) {
    setenv("HARMOVISTA_FONT_DIR", saved.c_str(), 1);
  } else {
    unsetenv("HARMOVISTA_FONT_DIR");
  }
}

}  // namespace
}  // namespace hv::pc::test

// Text: the bitmap font with its sizes and justification, the stroked fonts with sizes and
// user scaling.
#include "gfx_support.h"

namespace hv::pc::test {
namespace {

// Width is characters * 8 * size and height is 8 * size, so "File" at size 3 measures 4 * 8 * 3 =
// 96 by 24.
TEST(BitmapText, MetricsFollowTheSize) {
  auto g = OpenGraphics(Adapter::Vga);
  EXPECT_EQ(g->TextWidth("File"), 32);
  EXPECT_EQ(g->TextHeight("File"), 8);
  g->SetTextStyle(TextFont::Default, 0, 3);
  EXPECT_EQ(g->TextWidth("File"), 96);
  EXPECT_EQ(g->TextHeight("File"), 24);
  // User factors are for the stroked fonts only.
  g->SetUserCharSize(3, 1, 3, 1);
  // The call also drops the earlier size 3: the width is back to 32, the plain 8 pixels a
  // character.
  EXPECT_EQ(g->TextWidth("File"), 32);
}

TEST(BitmapText, DrawsTheFontsPixelsInTheDrawingColour) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(11);
  g->OutTextXY(10, 20, "\xDB");  // the full block
  Box b = InkBox(*g);
  EXPECT_EQ(b.x1, 10);
  EXPECT_EQ(b.y1, 20);
  EXPECT_EQ(b.x2, 17);
  EXPECT_EQ(b.y2, 27);
  // A full block fills its 8 x 8 cell, so 64 pixels in colour 11 means no gaps and no other
  // colour.
  EXPECT_EQ(CountColor(*g, 11), 64);
  g->ClearDevice();
  g->OutTextXY(0, 0, "\xC4");  // a box-drawing line: one full row
  int rowsFull = 0;
  for (int y = 0; y < 8; ++y) {
    int n = 0;
    for (int x = 0; x < 8; ++x) n += At(*g, x, y) == 11;
    rowsFull += n == 8;
  }
  // Together the two limits accept a line one or two rows thick without fixing its row in the
  // cell.
  EXPECT_GE(rowsFull, 1);
  EXPECT_LE(CountNonZero(*g), 16);
}

TEST(BitmapText, SizeScalesEachPixel) {
  auto g = OpenGraphics(Adapter::Vga);
  g->OutTextXY(0, 0, "A");
  // A copy, so the small glyph is still there to compare with after ClearDevice.
  const std::vector<uint8_t> small = g->Pixels();
  g->ClearDevice();
  g->SetTextStyle(TextFont::Default, 0, 2);
  g->OutTextXY(100, 100, "A");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Each small pixel must become a 2 x 2 block. The offset (5, 3) in the large glyph comes
      // from small pixel (2, 1), at index 1 * 640 + 2 = 642, where 640 is the VGA row length.
      ASSERT_EQ(At(*g, 100 + x, 100 + y), small[static_cast<size_t>(y / 2) * 640 + x / 2]);
    }
  }
}

struct JustifyCase {
  int horiz, vert;
  int x1, y1;  // where the 32 x 8 box of "\xDB\xDB\xDB\xDB" lands for the point (100, 50)
};

// The point counts as part of the box, hence the odd numbers: right-justified text starts at 100 -
// 31 = 69 and bottom-justified text at 50 - 7 = 43. Centring subtracts half the size, 100 - 16 =
// 84 and 50 - 4 = 46.
TEST(BitmapText, JustificationPlacesTheGlyphBox) {
  const JustifyCase cases[] = {
      {kLeftText, kTopText, 100, 50},    {kLeftText, kBottomText, 100, 43},
      {kCenterText, kTopText, 84, 50},   {kRightText, kTopText, 69, 50},
      {kRightText, kBottomText, 69, 43}, {kCenterText, kVCenterText, 84, 46},
  };
  for (const JustifyCase& c : cases) {
    // A new screen for each row, since InkBox would otherwise include the text of earlier rows.
    auto g = OpenGraphics(Adapter::Vga);
    g->SetTextJustify(c.horiz, c.vert);
    g->OutTextXY(100, 50, "\xDB\xDB\xDB\xDB");
    Box b = InkBox(*g);
    EXPECT_EQ(b.x1, c.x1) << c.horiz << "/" << c.vert;
    EXPECT_EQ(b.y1, c.y1) << c.horiz << "/" << c.vert;
    EXPECT_EQ(b.Width(), 32);
    EXPECT_EQ(b.Height(), 8);
  }
}

// The position advances by the text width: 10 + 2 * 8 = 26, then 34. Centred text leaves it where
// it was.
TEST(BitmapText, OutTextMovesTheCurrentPositionWhenLeftJustified) {
  auto g = OpenGraphics(Adapter::Vga);
  g->MoveTo(10, 10);
  g->OutText("ab");
  EXPECT_EQ(g->GetX(), 26);
  g->OutText("c");
  EXPECT_EQ(g->GetX(), 34);
  g->SetTextJustify(kCenterText, kTopText);
  g->OutText("abc");
  EXPECT_EQ(g->GetX(), 34);
}

TEST(BitmapText, ClippedAtTheViewPort) {
  auto g = OpenGraphics(Adapter::Vga);
  // The right edge 11 is itself inside the viewport, so the 16-pixel text keeps columns 0 to 11
  // and the second block loses its last four.
  g->SetViewPort(0, 0, 11, 100, true);
  g->OutTextXY(0, 0, "\xDB\xDB");
  EXPECT_EQ(InkBox(*g).x2, 11);
}

// Size 4 is the stroked fonts' natural scale, and the other sizes are checked as factors of it.
TEST(StrokedText, HeightAndSizesAtTheFontsScale) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetTextStyle(TextFont::Triplex, 0, 4);
  EXPECT_EQ(g->TextHeight("Hg"), Graphics::kStrokeLineHeight);
  const int w4 = g->TextWidth("Harmovista");
  EXPECT_GT(w4, 150);
  EXPECT_LT(w4, 230);
  struct SizeCase {
    int size;
    double factor;
  };
  for (SizeCase c : {SizeCase{1, 3.0 / 5},
                     {2, 2.0 / 3},
                     {3, 3.0 / 4},
                     {5, 4.0 / 3},
                     {6, 5.0 / 3},
                     {7, 2.0},
                     {8, 5.0 / 2},
                     {9, 3.0},
                     {10, 4.0}}) {
    g->SetTextStyle(TextFont::Triplex, 0, c.size);
    // A line is 31 pixels high at size 4, so size 9 gives 93. The tolerance of 0.51 allows
    // rounding to the nearest pixel and no more.
    EXPECT_NEAR(g->TextHeight("H"), 31 * c.factor, 0.51) << c.size;
    // The slack grows with the factor because w4 is itself a whole number, and its rounding error
    // is multiplied too: 5 pixels at size 10.
    EXPECT_NEAR(g->TextWidth("Harmovista"), w4 * c.factor, 1.0 + c.factor) << c.size;
  }
}

// The arguments are two fractions, width first: (2, 1, 1, 2) doubles the width and halves the
// height. GetTextSize reports 0 while such factors are in force.
TEST(StrokedText, UserFactorsScaleWidthAndHeightSeparately) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetTextStyle(TextFont::SansSerif, 0, 4);
  const int w = g->TextWidth("Statistics");
  const int h = g->TextHeight("Statistics");
  g->SetUserCharSize(2, 1, 1, 2);
  EXPECT_EQ(g->GetTextSize(), 0);
  EXPECT_NEAR(g->TextWidth("Statistics"), 2 * w, 1);
  EXPECT_NEAR(g->TextHeight("Statistics"), h / 2.0, 1);
  g->SetUserCharSize(319, 210, 239, 120);
  EXPECT_NEAR(g->TextWidth("Statistics"), w * 319.0 / 210, 1);
  EXPECT_NEAR(g->TextHeight("Statistics"), h * 239.0 / 120, 1);
  // A later size replaces the user factors; size 0 brings them back.
  g->SetTextStyle(TextFont::SansSerif, 0, 4);
  EXPECT_EQ(g->TextWidth("Statistics"), w);
  // Size 0 selects the stored fractions, so the width is again 319 / 210, about 1.52 times the
  // natural one.
  g->SetTextStyle(TextFont::SansSerif, 0, 0);
  EXPECT_NEAR(g->TextWidth("Statistics"), w * 319.0 / 210, 1);
}

TEST(StrokedText, DrawnTextMatchesItsMetrics) {
  for (TextFont font : {TextFont::Triplex, TextFont::SansSerif}) {
    auto g = OpenGraphics(Adapter::Vga);
    g->SetTextStyle(font, 0, 4);
    g->SetUserCharSize(3, 2, 2, 1);
    g->SetTextJustify(kLeftText, kBottomText);
    g->SetColor(13);
    g->OutTextXY(50, 200, "Harmovista");
    Box b = InkBox(*g);
    const int w = g->TextWidth("Harmovista");
    const int h = g->TextHeight("Harmovista");
    EXPECT_GE(b.x1, 50);
    // Ink need not start or end exactly at the text's edges, since letters carry some space at
    // their sides; the bounds allow 8 pixels on the left and 12 on the right.
    EXPECT_LE(b.x1, 50 + 8);
    EXPECT_LE(b.x2, 50 + w);
    EXPECT_GE(b.x2, 50 + w - 12);
    // Bottom justification puts the baseline at y: no descenders in this word.
    EXPECT_NEAR(b.y2, 200, 1);
    EXPECT_NEAR(200 - b.y1, 23.25 * 2, 3);  // capitals of a 62-pixel line
    // The text height also counts the room for descenders, so it exceeds what the capitals cover
    // above the baseline.
    EXPECT_GT(h, 200 - b.y1);
    EXPECT_EQ(CountColor(*g, 13), CountNonZero(*g));
  }
}

TEST(StrokedText, DescendersGoBelowTheBaseline) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetTextStyle(TextFont::Triplex, 0, 4);
  g->SetTextJustify(kLeftText, kBottomText);
  g->OutTextXY(100, 100, "gy");
  Box b = InkBox(*g);
  // Capitals take 23.25 of the line's 31 pixels, which leaves about 8 below the baseline at 100.
  EXPECT_NEAR(b.y2, 108, 1);
  EXPECT_LE(b.y2 - b.y1 + 1, Graphics::kStrokeLineHeight);
}

TEST(StrokedText, TopAndCentreJustification) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetTextStyle(TextFont::Triplex, 0, 4);
  g->SetTextJustify(kCenterText, kTopText);
  // A symmetric word, so the middle of its ink can be compared with the point it is centred on.
  g->OutTextXY(320, 100, "HIH");
  Box b = InkBox(*g);
  EXPECT_NEAR(b.y1, 100, 1);
  EXPECT_NEAR((b.x1 + b.x2) / 2.0, 320, 3);
  // Without this InkBox would measure both texts at once.
  g->ClearDevice();
  g->SetTextJustify(kRightText, kVCenterText);
  g->OutTextXY(320, 100, "HIH");
  b = InkBox(*g);
  EXPECT_LE(b.x2, 320);
  EXPECT_GE(b.x2, 314);
  // The middle of the line box is at y: the capitals sit a little above it.
  EXPECT_LT(b.y1, 100 - 8);
  EXPECT_GT(b.y2, 100);
}

TEST(StrokedText, TheMainTitleFitsTheMenuBarGap) {
  // "Harmovista Demo" with the main screen's scaling on VGA stays on the screen and below
  // the menu bar line.
  auto g = OpenGraphics(Adapter::Vga);
  g->SetTextStyle(TextFont::Triplex, 0, 5);
  // Set after the style on purpose: the fractions replace size 5, while the opposite order would
  // draw at size 5.
  g->SetUserCharSize(319, 210, 239, 120);
  g->SetTextJustify(kCenterText, kBottomText);
  g->OutTextXY(320, 75, "Harmovista Demo");
  Box b = InkBox(*g);
  EXPECT_GT(b.x1, 20);
  EXPECT_LT(b.x2, 620);
  EXPECT_GT(b.y1, 24);
}

TEST(StrokedText, TheTitleScreenWordFitsTheScreen) {
  // The title screen's largest text: from virtual x 125 with scaling centreX/120.
  for (Adapter a : {Adapter::Vga, Adapter::Ega, Adapter::Herc}) {
    auto g = OpenGraphics(a);
    const int cx = g->GetMaxX() / 2, cy = g->GetMaxY() / 2;
    g->SetTextStyle(TextFont::Triplex, 0, 5);
    // The scale follows the screen: VGA has cx = 319 and cy = 239, giving about 2.66 in width and
    // 3.19 in height.
    g->SetUserCharSize(cx, 120, cy, 75);
    g->SetTextJustify(kLeftText, kBottomText);
    // Maps a position on a 640-wide layout to this screen, with 0.5 added to round: on VGA 125 *
    // 639 / 640 + 0.5 is cut to 125. The next line does the same for y on 350 lines.
    const int x = static_cast<int>(125 * g->GetMaxX() / 640.0 + 0.5);
    g->OutTextXY(x + 4, static_cast<int>(197 * g->GetMaxY() / 350.0 + 0.5) + 4, "Harmovista");
    EXPECT_LT(InkBox(*g).x2, g->GetMaxX()) << static_cast<int>(a);
  }
}

// The font falls back but the requested size survives: 8 * 4 = 32 pixels. The error is the
// caller's sign that another font is in use.
TEST(TextStyle, FontsTheLibraryDoesNotCarryFallBackToTheDefault) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetTextStyle(TextFont::Gothic, 0, 4);
  EXPECT_EQ(g->GraphResult(), kGrFontNotFound);
  EXPECT_EQ(g->GetTextFont(), TextFont::Default);
  EXPECT_EQ(g->TextHeight("A"), 32);
}

TEST(TextStyle, VerticalTextRunsUpwards) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetTextStyle(TextFont::Default, 1, 1);
  g->OutTextXY(100, 200, "\xDB\xDB\xDB");
  Box b = InkBox(*g);
  EXPECT_EQ(b.Width(), 8);
  EXPECT_EQ(b.Height(), 24);
  // Text starts at the given point and grows towards smaller y, so three characters cover rows 177
  // to 200.
  EXPECT_EQ(b.y2, 200);
}

}  // namespace
}  // namespace hv::pc::test

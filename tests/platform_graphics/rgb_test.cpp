// What the adapters show: palette colours, the two-colour rules, the text screen.
#include "platform/graphics/rgb.h"

#include "gfx_support.h"
#include "platform/devices/text_screen.h"

namespace hv::pc::test {
namespace {

// Pixels are 0xRRGGBB values stored row after row. There is no range check, so callers must stay
// inside the image.
uint32_t Rgb(const RgbImage& img, int x, int y) {
  return img.pixels[static_cast<size_t>(y) * img.width + x];
}

TEST(Colours, StandardAndPaletteValues) {
  EXPECT_EQ(StandardColor(0), 0x000000u);
  EXPECT_EQ(StandardColor(6), 0xAA5500u);
  EXPECT_EQ(StandardColor(9), 0x5555FFu);
  EXPECT_EQ(StandardColor(15), 0xFFFFFFu);
  struct Case {
    int value;
    uint32_t rgb;
  };
  // A palette value has six bits: 1, 2 and 4 add 0xAA to blue, green and red, and 8, 16 and 32 add
  // 0x55 to the same three. So 20 = 4 + 16 gives 0xAA5500, and 57 = 1 + 56 gives 0x5555FF.
  for (Case c : {Case{0, 0x000000},
                 {1, 0x0000AA},
                 {4, 0xAA0000},
                 {7, 0xAAAAAA},
                 {20, 0xAA5500},
                 {56, 0x555555},
                 {57, 0x5555FF},
                 {60, 0xFF5555},
                 {62, 0xFFFF55},
                 {63, 0xFFFFFF},
                 {8, 0x000055},
                 {32, 0x550000}}) {
    EXPECT_EQ(EgaPaletteColor(c.value), c.rgb) << c.value;
  }
  // The default palette shows the 16 standard colours.
  const int table[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(EgaPaletteColor(table[i]), StandardColor(i)) << i;
}

TEST(RenderGraphics, SixteenColoursGoThroughThePalette) {
  for (Adapter a : {Adapter::Vga, Adapter::Ega}) {
    auto g = OpenGraphics(a);
    g->PutPixel(1, 0, 6);
    g->PutPixel(2, 0, 15);
    RgbImage img;
    RenderGraphics(*g, img);
    EXPECT_EQ(img.width, g->Width());
    EXPECT_EQ(img.height, g->Height());
    EXPECT_EQ(Rgb(img, 0, 0), 0x000000u);
    EXPECT_EQ(Rgb(img, 1, 0), 0xAA5500u);
    // The pixels are not drawn again before the second rendering, so the new colours must come
    // from looking up the palette while rendering. SetBkColor changes what colour 0 shows all over
    // the screen.
    g->SetPalette(6, 63);
    g->SetPalette(15, 0);
    g->SetBkColor(1);
    RenderGraphics(*g, img);
    EXPECT_EQ(Rgb(img, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(Rgb(img, 2, 0), 0x000000u);
    EXPECT_EQ(Rgb(img, 0, 0), 0x0000AAu);
    EXPECT_EQ(Rgb(img, 5, 5), 0x0000AAu);
  }
}

TEST(RenderGraphics, Ega64FourColoursThroughThePalette) {
  auto g = OpenGraphics(Adapter::Ega64);
  g->SetPalette(2, 4);
  g->PutPixel(0, 0, 2);
  g->PutPixel(1, 0, 3);
  RgbImage img;
  RenderGraphics(*g, img);
  EXPECT_EQ(Rgb(img, 0, 0), 0xAA0000u);
  // Entry 3 was left alone, so the expected colour is taken from the library's own palette.
  EXPECT_EQ(Rgb(img, 1, 0), EgaPaletteColor(g->Palette()[3]));
  g->SetBkColor(9);
  RenderGraphics(*g, img);
  // The background is given as a standard colour number: 9 shows as 0x5555FF, whereas 9 read as a
  // palette value would be 0x0000FF.
  EXPECT_EQ(Rgb(img, 5, 5), 0x5555FFu);
}

TEST(RenderGraphics, CgaAndMcgaShowColourZeroInTheBackgroundColour) {
  for (Adapter a : {Adapter::Cga, Adapter::Mcga}) {
    auto g = OpenGraphics(a);
    g->PutPixel(3, 3, 1);
    g->SetBkColor(4);
    RgbImage img;
    RenderGraphics(*g, img);
    EXPECT_EQ(Rgb(img, 0, 0), 0xAA0000u);
    // Colour 1 stays white whatever the background is.
    EXPECT_EQ(Rgb(img, 3, 3), 0xFFFFFFu);
    g->SetBkColor(0);
    RenderGraphics(*g, img);
    EXPECT_EQ(Rgb(img, 0, 0), 0x000000u);
  }
}

TEST(RenderGraphics, MonochromeAdaptersShowBlackAndWhite) {
  for (Adapter a : {Adapter::Herc, Adapter::EgaMono, Adapter::Att400, Adapter::Pc3270}) {
    auto g = OpenGraphics(a);
    g->PutPixel(3, 3, 1);
    g->SetBkColor(4);  // no effect on these
    RgbImage img;
    RenderGraphics(*g, img);
    EXPECT_EQ(Rgb(img, 0, 0), 0x000000u) << static_cast<int>(a);
    EXPECT_EQ(Rgb(img, 3, 3), 0xFFFFFFu) << static_cast<int>(a);
  }
}

TEST(RenderGraphics, CgaFourColourModesUseTheirColourSet) {
  Graphics g(Adapter::Cga, SystemFonts());
  // Driver and mode are given outright, because detection as done by OpenGraphics puts the CGA in
  // a two-colour mode.
  int driver = kCga, mode = 1;
  g.InitGraph(driver, mode, "");
  ASSERT_EQ(g.GraphResult(), kGrOk);
  ASSERT_EQ(g.GetMaxColor(), 3);
  g.PutPixel(0, 0, 1);
  g.PutPixel(1, 0, 2);
  g.PutPixel(2, 0, 3);
  g.SetBkColor(1);
  RgbImage img;
  RenderGraphics(g, img);
  // In this mode colours 1, 2 and 3 show as standard colours 3, 5 and 7, and colour 0 as the
  // background.
  EXPECT_EQ(Rgb(img, 0, 0), StandardColor(3));
  EXPECT_EQ(Rgb(img, 1, 0), StandardColor(5));
  EXPECT_EQ(Rgb(img, 2, 0), StandardColor(7));
  EXPECT_EQ(Rgb(img, 3, 0), StandardColor(1));
}

class RenderTextTest : public ::testing::Test {
 protected:
  void Cell(int col, int row, uint8_t ch, uint8_t attr) {
    // A cell is two bytes, the character and then its attribute, 80 cells to a row. Column 1 of
    // row 1 is at (80 + 1) * 2 = 162, its attribute at 163.
    const uint16_t off = static_cast<uint16_t>((row * 80 + col) * 2);
    screen.Poke(off, ch);
    screen.Poke(static_cast<uint16_t>(off + 1), attr);
  }
  // x and y count within a cell of 9 by 16 pixels, so 80 columns and 25 rows make the 720 by 400
  // image.
  uint32_t Px(int col, int row, int x, int y) const { return Rgb(img, col * 9 + x, row * 16 + y); }
  const BitmapFont& font = SystemFonts().text8x16;
  TextScreen screen{false};
  RgbImage img;
};

TEST_F(RenderTextTest, CellsInTheirAttributeColours) {
  Cell(0, 0, 0xDB, 0x1E);  // full block, yellow on blue
  Cell(1, 0, ' ', 0x1E);
  // This shape hides the cursor, as the end of the cursor test shows, so it cannot paint over the
  // pixels being checked.
  screen.SetCursorShape(0x2000);
  RenderText(screen, font, true, img);
  EXPECT_EQ(img.width, 720);
  EXPECT_EQ(img.height, 400);
  EXPECT_EQ(Px(0, 0, 3, 8), 0xFFFF55u);
  EXPECT_EQ(Px(1, 0, 3, 8), 0x0000AAu);
  // The block is a box-drawing-range character: its eighth column repeats in the ninth.
  EXPECT_EQ(Px(0, 0, 8, 8), 0xFFFF55u);
}

TEST_F(RenderTextTest, NinthColumnRepeatsOnlyForLineCharacters) {
  // A character outside 0xC0..0xDF with its eighth column set somewhere: the shade 0xB2.
  const uint8_t* shade = font.Glyph(0xB2);
  int row = -1;
  for (int r = 0; r < 16 && row < 0; ++r) {
    // Bit 0 is the rightmost of a glyph's eight columns, the one that could be repeated in the
    // ninth.
    if (shade[r] & 1) row = r;
  }
  ASSERT_GE(row, 0);
  Cell(0, 1, 0xB2, 0x07);
  Cell(1, 1, 0xC4, 0x07);  // ─ runs on into the next cell
  screen.SetCursorShape(0x2000);
  RenderText(screen, font, true, img);
  // Both pixels are on the row found above: the eighth column is lit while the ninth stays in the
  // background colour.
  EXPECT_EQ(Px(0, 1, 7, row), 0xAAAAAAu);
  EXPECT_EQ(Px(0, 1, 8, row), 0x000000u);
  int lineRow = -1;
  for (int r = 0; r < 16; ++r) {
    if (font.Glyph(0xC4)[r] == 0xFF) lineRow = r;
  }
  ASSERT_GE(lineRow, 0);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(Px(1, 1, x, lineRow), 0xAAAAAAu) << x;
}

TEST_F(RenderTextTest, BlinkingCharactersHideInTheOffPhase) {
  // 0x9C splits into the blink bit 0x80, background 1 and foreground 12. The background must be
  // plain blue: with the top bit taken as brightness it would be colour 9.
  Cell(5, 5, 0xDB, 0x9C);  // blinking light red on blue
  screen.SetCursorShape(0x2000);
  RenderText(screen, font, true, img);
  EXPECT_EQ(Px(5, 5, 2, 2), 0xFF5555u);
  RenderText(screen, font, false, img);
  // In the off phase the cell is still drawn, with its character in the background colour.
  EXPECT_EQ(Px(5, 5, 2, 2), 0x0000AAu);
}

TEST_F(RenderTextTest, CursorIsAnUnderlineInTheOnPhase) {
  // The cell holds a space, so any white pixel in it belongs to the cursor, which takes the
  // attribute's foreground colour.
  Cell(10, 3, ' ', 0x0F);
  // GotoXY counts from 1, while CursorCol and CursorRow count from 0.
  screen.GotoXY(11, 4);
  screen.SetCursorShape(0x0607);
  ASSERT_EQ(screen.CursorCol(), 10);
  ASSERT_EQ(screen.CursorRow(), 3);
  RenderText(screen, font, true, img);
  EXPECT_EQ(Px(10, 3, 4, 14), 0xFFFFFFu);
  EXPECT_EQ(Px(10, 3, 4, 15), 0xFFFFFFu);
  EXPECT_EQ(Px(10, 3, 4, 13), 0x000000u);
  RenderText(screen, font, false, img);
  EXPECT_EQ(Px(10, 3, 4, 14), 0x000000u);
  screen.SetCursorShape(0x2000);
  RenderText(screen, font, true, img);
  EXPECT_EQ(Px(10, 3, 4, 14), 0x000000u);
}

}  // namespace
}  // namespace hv::pc::test

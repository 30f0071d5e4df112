// Lines, XOR drawing, thickness, viewports, bars, polygons and flood fill.
#include "gfx_support.h"

namespace hv::pc::test {
namespace {

// A busy picture to draw over: bars, lines and text in several colours.
void DrawScene(Graphics& g) {
  g.SetFillStyle(FillPattern::Solid, 3);
  g.Bar(20, 20, 300, 200);
  g.SetFillStyle(FillPattern::CloseDot, 12);
  g.Bar(200, 100, 500, 400);
  g.SetColor(9);
  // The lines lean differently and cross one another, so the picture holds overlaps of many
  // colours.
  for (int i = 0; i < 40; ++i) g.Line(i * 15, 0, 639 - i * 7, 479);
  g.SetColor(14);
  g.OutTextXY(50, 300, "Harmovista");
}

// XOR undoes itself when the same pixels get the same colour a second time. The order of the
// shapes does not matter, and a pixel hit twice within one pass cancels as well, so both passes
// need only make identical calls from identical state.
TEST(XorMode, DrawingTwiceRestoresTheScreen) {
  auto g = OpenGraphics(Adapter::Vga);
  DrawScene(*g);
  const std::vector<uint8_t> before = g->Pixels();
  g->SetWriteMode(WriteMode::Xor);
  for (int pass = 0; pass < 2; ++pass) {
    g->SetColor(6);
    g->Line(10, 10, 600, 300);
    g->Line(100, 400, 100, 20);
    g->Rectangle(50, 60, 400, 350);
    // LineTo and LineRel start at the current position. Without this reset the second pass would
    // start from 350, 240, where the first one ended, and would draw other lines.
    g->MoveTo(300, 300);
    g->LineTo(310, 200);
    g->LineRel(40, 40);
    g->SetLineStyle(0, 0, kThickWidth);
    g->Line(5, 470, 630, 440);
    g->Rectangle(30, 30, 32, 32);  // tiny: thick sides overlap
    // The next pass must find the normal width again, or its first lines would be thick and would
    // not cancel the thin ones.
    g->SetLineStyle(0, 0, kNormWidth);
    g->DrawPoly({{200, 200}, {260, 220}, {230, 280}, {200, 200}});
  }
  EXPECT_EQ(g->Pixels(), before);
}

TEST(XorMode, CrossbarsDrawnTwiceDisappear) {
  auto g = OpenGraphics(Adapter::Cga);
  g->SetColor(1);
  g->Line(0, 100, 639, 100);  // a staff line under the crossbars
  const std::vector<uint8_t> before = g->Pixels();
  g->SetWriteMode(WriteMode::Xor);
  g->Line(320, 96, 320, 104);
  g->Line(314, 100, 326, 100);
  EXPECT_NE(g->Pixels(), before);
  // Off the staff line the crossbar sets 0 XOR 1 = 1; on it, 1 XOR 1 = 0.
  EXPECT_EQ(At(*g, 320, 96), 1);
  EXPECT_EQ(At(*g, 316, 100), 0);  // XOR over the staff line clears it
  g->Line(320, 96, 320, 104);
  g->Line(314, 100, 326, 100);
  EXPECT_EQ(g->Pixels(), before);
}

// Two sides meet at each corner. If both drew it, XOR would turn it back to 0, so a side has to
// leave out the corners that another side draws.
TEST(XorMode, ARectangleSetsEachOfItsPixelsOnce) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetWriteMode(WriteMode::Xor);
  g->SetColor(5);
  g->Rectangle(10, 10, 20, 15);
  for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {20, 15}, {10, 15}, {15, 10}, {10, 12}}) {
    EXPECT_EQ(At(*g, x, y), 5) << x << "," << y;
  }
  // The long sides have 11 pixels each. The short sides cover six rows, of which the two corner
  // rows are already counted, leaving 4 each.
  EXPECT_EQ(CountNonZero(*g), 2 * 11 + 2 * 4);
}

TEST(CopyMode, LinesOverwriteAndLeaveCurrentPositionAlone) {
  auto g = OpenGraphics(Adapter::Vga);
  g->MoveTo(7, 8);
  g->SetColor(4);
  g->Line(0, 0, 9, 0);
  // Both end points are drawn, so 0 to 9 gives 10 pixels.
  EXPECT_EQ(CountColor(*g, 4), 10);
  EXPECT_EQ(g->GetX(), 7);
  EXPECT_EQ(g->GetY(), 8);
  g->LineTo(7, 20);
  // Unlike Line, LineTo moves the current position to its end point. It started from 7, 8, which
  // Line had left alone, and so passes through 7, 14.
  EXPECT_EQ(g->GetY(), 20);
  EXPECT_EQ(At(*g, 7, 14), 4);
  g->Line(50, 50, 60, 55);  // a shallow line: one pixel per column
  for (int x = 50; x <= 60; ++x) {
    int n = 0;
    for (int y = 45; y <= 60; ++y) n += At(*g, x, y) == 4;
    EXPECT_EQ(n, 1) << x;
  }
}

// A thick line adds one pixel on each side of its path and does not grow at its ends: the vertical
// line from row 10 still starts at row 10, while its right edge moves from 300 to 301.
TEST(Thickness, ThickLinesAreThreePixelsAcross) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetLineStyle(0, 0, kThickWidth);
  EXPECT_EQ(g->GetLineThickness(), kThickWidth);
  g->SetColor(2);
  g->Line(10, 50, 200, 50);
  g->Line(300, 10, 300, 200);
  Box all = InkBox(*g);
  EXPECT_EQ(all.y1, 10);
  EXPECT_EQ(all.x2, 301);
  for (int x = 10; x <= 200; x += 19) {
    EXPECT_EQ(At(*g, x, 48), 0);
    EXPECT_EQ(At(*g, x, 49), 2);
    EXPECT_EQ(At(*g, x, 50), 2);
    EXPECT_EQ(At(*g, x, 51), 2);
    EXPECT_EQ(At(*g, x, 52), 0);
  }
  for (int y = 10; y <= 200; y += 19) {
    EXPECT_EQ(At(*g, 298, y), 0);
    EXPECT_EQ(At(*g, 299, y), 2);
    EXPECT_EQ(At(*g, 301, y), 2);
    EXPECT_EQ(At(*g, 302, y), 0);
  }
  g->SetLineStyle(0, 0, kNormWidth);
  g->Line(10, 300, 200, 300);
  EXPECT_EQ(At(*g, 100, 299), 0);
  EXPECT_EQ(At(*g, 100, 301), 0);
}

// 0xF0F0 is four ones and four zeros, twice over. From column 0 that lights four pixels and skips
// four, and the 16-bit pattern starts again at column 16. The colour 15 is the one in force when
// none has been set.
TEST(LineStyle, DottedLinesFollowThePattern) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetLineStyle(4, 0xF0F0, kNormWidth);
  g->Line(0, 0, 31, 0);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(At(*g, x, 0), (x % 8) < 4 ? 15 : 0) << x;
}

// The viewport is 100 by 50 pixels with its origin at screen 100, 100. Each shape but the first
// pixel reaches past an edge, so the ink box would grow if one were not clipped. The bar starts at
// 90, 40, which is screen 190, 140.
TEST(ViewPort, CoordinatesAreRelativeAndDrawingIsClipped) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetViewPort(100, 100, 199, 149, true);
  g->SetColor(7);
  g->Line(-50, 10, 300, 10);
  g->PutPixel(0, 0, 3);
  g->PutPixel(-1, 0, 3);
  g->Circle(50, 25, 80);
  g->SetFillStyle(FillPattern::Solid, 1);
  g->Bar(90, 40, 500, 500);
  Box ink = InkBox(*g);
  EXPECT_EQ(ink.x1, 100);
  EXPECT_EQ(ink.y1, 100);
  EXPECT_EQ(ink.x2, 199);
  EXPECT_EQ(ink.y2, 149);
  EXPECT_EQ(At(*g, 100, 100), 3);
  EXPECT_EQ(At(*g, 150, 110), 7);
  EXPECT_EQ(At(*g, 195, 145), 1);
  // GetPixel counts from the viewport's corner, while At reads screen positions, so both name the
  // same pixel.
  EXPECT_EQ(g->GetPixel(0, 0), 3);
}

TEST(ViewPort, WithoutClippingDrawingGoesBeyondIt) {
  auto g = OpenGraphics(Adapter::Vga);
  // With the last argument false the viewport still shifts the origin but no longer limits
  // drawing: x from -50 to 300 becomes 50 to 400 on the screen.
  g->SetViewPort(100, 100, 199, 149, false);
  g->Line(-50, 10, 300, 10);
  EXPECT_EQ(At(*g, 50, 110), 15);
  EXPECT_EQ(At(*g, 400, 110), 15);
  g->Line(0, 0, 1000, 0);  // off the screen's edge: clipped to the screen, no harm
  EXPECT_EQ(At(*g, 639, 100), 15);
}

TEST(ViewPort, ClearingFillsOnlyTheViewPortWithColourZero) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetFillStyle(FillPattern::Solid, 3);
  g->Bar(0, 0, 639, 479);
  g->SetViewPort(10, 20, 59, 39, true);
  g->MoveTo(5, 5);
  g->ClearViewPort();
  // Clearing also sends the current position home.
  EXPECT_EQ(g->GetX(), 0);
  EXPECT_EQ(g->GetY(), 0);
  EXPECT_EQ(CountColor(*g, 0), 50 * 20);
  EXPECT_EQ(At(*g, 10, 20), 0);
  EXPECT_EQ(At(*g, 59, 39), 0);
  EXPECT_EQ(At(*g, 9, 20), 3);
  EXPECT_EQ(At(*g, 60, 39), 3);
  EXPECT_EQ(At(*g, 10, 40), 3);
  ViewPort v = g->GetViewSettings();
  EXPECT_EQ(v.x1, 10);
  EXPECT_EQ(v.y2, 39);
  // The last column is 639, so 640 is one too many. The call sets the error and keeps the old
  // viewport.
  g->SetViewPort(0, 0, 640, 479, true);  // off the screen: refused
  EXPECT_EQ(g->GraphResult(), kGrError);
  EXPECT_EQ(g->GetViewSettings().x1, 10);
  // ClearDevice wipes the whole screen although a small viewport is still active.
  g->ClearDevice();
  EXPECT_EQ(CountNonZero(*g), 0);
}

TEST(Bar, FillsWithoutBorderInTheFillColourAndPattern) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(9);
  g->SetFillStyle(FillPattern::Solid, 4);
  g->Bar(30, 20, 10, 40);  // corners in any order
  // Corners are included, so 10 to 30 and 20 to 40 give 21 by 21 pixels.
  EXPECT_EQ(CountColor(*g, 4), 21 * 21);
  EXPECT_EQ(CountColor(*g, 9), 0);
  g->SetFillStyle(FillPattern::Empty, 4);
  g->Bar(10, 20, 20, 30);
  // The empty pattern paints colour 0 and does not leave pixels alone, so this bar erases 11 by 11
  // of them.
  EXPECT_EQ(CountColor(*g, 4), 21 * 21 - 11 * 11);
}

TEST(FillPoly, InsideInTheFillStyleAndOutlineInTheDrawingColour) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(2);
  g->SetFillStyle(FillPattern::Solid, 5);
  // FillPoly closes the outline itself, so the first point is not repeated as it is for DrawPoly.
  g->FillPoly({{100, 100}, {200, 100}, {200, 150}, {100, 150}});
  EXPECT_EQ(At(*g, 100, 100), 2);
  EXPECT_EQ(At(*g, 200, 150), 2);
  EXPECT_EQ(At(*g, 150, 150), 2);
  EXPECT_EQ(At(*g, 150, 125), 5);
  EXPECT_EQ(At(*g, 101, 101), 5);
  EXPECT_EQ(At(*g, 199, 149), 5);
  EXPECT_EQ(CountColor(*g, 5), 99 * 49);
  // The outline has two sides of 101 pixels and two of 49 without the corners. What it encloses is
  // 99 by 49, so fill and outline neither overlap nor leave a gap.
  EXPECT_EQ(CountColor(*g, 2), 2 * 101 + 2 * 49);
  // A triangle: filled inside, nothing outside its box.
  g->ClearDevice();
  g->FillPoly({{300, 300}, {400, 300}, {350, 200}});
  Box b = InkBox(*g);
  EXPECT_EQ(b.x1, 300);
  EXPECT_EQ(b.x2, 400);
  EXPECT_EQ(b.y1, 200);
  EXPECT_EQ(b.y2, 300);
  EXPECT_EQ(At(*g, 350, 280), 5);
  // The point lies within the triangle's box but left of its slanted side, which at row 220 is at
  // about column 340.
  EXPECT_EQ(At(*g, 310, 220), 0);
}

// A closed diamond of diagonal lines: its outline is only 8-connected.
void Diamond(Graphics& g, int cx, int cy, int r) {
  // DrawPoly joins just the points it is given, so the first one comes again at the end to close
  // the shape.
  g.DrawPoly({{cx - r, cy}, {cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
}

TEST(FloodFill, StopsAtTheBorderColourAndDoesNotLeakThroughDiagonals) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(1);
  Diamond(*g, 200, 200, 50);
  const int outline = CountColor(*g, 1);
  g->SetFillStyle(FillPattern::Solid, 6);
  // The last argument is the border colour, not the fill colour. The fill may step only sideways,
  // up and down: a diagonal step would slip between two outline pixels that touch at their
  // corners.
  g->FloodFill(200, 200, 1);
  EXPECT_EQ(CountColor(*g, 1), outline);
  EXPECT_EQ(At(*g, 200, 200), 6);
  EXPECT_EQ(At(*g, 200, 152), 6);
  EXPECT_EQ(At(*g, 151, 200), 6);
  Box b = InkBox(*g);
  EXPECT_EQ(b.x1, 150);
  EXPECT_EQ(b.x2, 250);
  EXPECT_EQ(At(*g, 160, 160), 0);  // outside the diamond
  EXPECT_EQ(At(*g, 0, 0), 0);
}

// Only the border colour stops the fill. The seed is outside the first rectangle, so the line in
// there survives, while the second rectangle, drawn in colour 3, is painted over along with its
// inside.
TEST(FloodFill, FloodsOverOtherColoursUpToTheBorder) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(1);
  g->Rectangle(10, 10, 60, 40);
  g->SetColor(7);
  g->Line(20, 15, 50, 35);  // another colour inside is filled over
  g->SetColor(3);
  g->Rectangle(100, 10, 150, 40);  // a rectangle of another colour outside is flooded too
  g->SetFillStyle(FillPattern::Solid, 2);
  g->FloodFill(0, 0, 1);
  EXPECT_EQ(At(*g, 30, 20), 0);  // inside the border: untouched
  EXPECT_EQ(At(*g, 20, 15), 7);
  EXPECT_EQ(At(*g, 100, 10), 2);
  EXPECT_EQ(At(*g, 120, 20), 2);
  EXPECT_EQ(At(*g, 639, 479), 2);
  EXPECT_EQ(CountColor(*g, 1), 2 * 51 + 2 * 29);
}

TEST(FloodFill, CloseDotFillsASparsePatternAndColourZeroBetween) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(1);
  // The outline runs from 0 to 101, which leaves pixels 1 to 100 in each direction inside.
  g->Rectangle(0, 0, 101, 101);
  g->SetColor(8);
  g->Line(1, 50, 100, 50);  // inside, to be replaced by the pattern
  g->SetFillStyle(FillPattern::CloseDot, 4);
  g->FloodFill(50, 20, 1);
  const int dots = CountColor(*g, 4);
  // The line is gone without a trace, since the pixels between the dots are set to 0 and do not
  // keep their old colour.
  EXPECT_EQ(CountColor(*g, 8), 0);
  // Sparse: between one in ten and one in four of the 100 x 100 inside pixels.
  EXPECT_GT(dots, 100 * 100 / 10);
  EXPECT_LT(dots, 100 * 100 / 4);
  // The pattern is regular: rows repeat every 8 pixels and columns every 8.
  for (int y = 1; y <= 92; ++y) {
    // Stopping at 92 keeps the pixel compared, 8 further on in both directions, inside the
    // outline.
    for (int x = 1; x <= 92; ++x) {
      EXPECT_EQ(At(*g, x, y) == 4, At(*g, x + 8, y + 8) == 4) << x << "," << y;
    }
  }
  // No two dots touch side by side.
  for (int y = 1; y < 100; ++y) {
    for (int x = 1; x < 100; ++x) {
      if (At(*g, x, y) == 4) {
        EXPECT_NE(At(*g, x + 1, y), 4);
        EXPECT_NE(At(*g, x, y + 1), 4);
      }
    }
  }
}

// Between the dots the pattern writes 0, so a filled pixel can look just like an unfilled one. A
// fill that took the pixel's colour as its mark for work done could go round for ever; it has to
// keep track of visited pixels in another way.
TEST(FloodFill, TerminatesWhenThePatternLeavesTheAreaAsItWas) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(1);
  g->Rectangle(0, 0, 200, 100);
  g->SetFillStyle(FillPattern::CloseDot, 4);
  g->FloodFill(100, 50, 1);
  const std::vector<uint8_t> once = g->Pixels();
  g->FloodFill(100, 50, 1);  // partly coloured already: the same fill changes nothing
  EXPECT_EQ(g->Pixels(), once);
  // The seed on a pattern dot works too.
  int sx = 0, sy = 0;
  // The search starts at column 1, so sx == 0 can stand for nothing found, and it ends the outer
  // loop once the inner one has met a dot.
  for (int y = 1; y < 100 && sx == 0; ++y) {
    for (int x = 1; x < 200; ++x) {
      if (At(*g, x, y) == 4) {
        sx = x;
        sy = y;
        break;
      }
    }
  }
  ASSERT_GT(sx, 0);
  g->FloodFill(sx, sy, 1);
  EXPECT_EQ(g->Pixels(), once);
}

TEST(FloodFill, FillColourEqualToTheBorderColourFillsTheInside) {
  // As a note head is filled: drawn and filled in one colour, bounded by that colour.
  auto g = OpenGraphics(Adapter::Ega);
  g->SetColor(12);
  g->SetFillStyle(FillPattern::Solid, 12);
  g->Ellipse(100, 100, 0, 360, 9, 4);
  g->FloodFill(100, 98, 12);
  // The first fill has already reached this point through the open middle row. The seed now has
  // the border colour, so this call changes nothing.
  g->FloodFill(100, 102, 12);
  // The outline crosses the middle row at 91 and 109, so 92 to 108 is what the fill must cover.
  for (int x = 92; x <= 108; ++x) EXPECT_EQ(At(*g, x, 100), 12) << x;
  EXPECT_EQ(At(*g, 100, 96), 12);
  EXPECT_EQ(At(*g, 100, 104), 12);
  EXPECT_EQ(At(*g, 100, 94), 0);
  EXPECT_EQ(At(*g, 111, 100), 0);
}

TEST(FloodFill, SeedOnTheBorderOrOutsideTheViewPortDoesNothing) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(1);
  g->Rectangle(10, 10, 50, 50);
  const std::vector<uint8_t> before = g->Pixels();
  g->SetFillStyle(FillPattern::Solid, 2);
  g->FloodFill(10, 30, 1);
  EXPECT_EQ(g->Pixels(), before);
  g->SetViewPort(100, 100, 200, 200, true);
  // Seen from the viewport's corner this seed is screen 40, 40, which lies inside the rectangle.
  // Without the check against the viewport the rectangle would be filled.
  g->FloodFill(-60, -60, 1);
  EXPECT_EQ(g->Pixels(), before);
  // Inside a clipping viewport the fill stays in it.
  g->FloodFill(5, 5, 1);
  Box b = InkBox(*g);
  EXPECT_EQ(b.x2, 200);
  EXPECT_EQ(b.y2, 200);
  EXPECT_EQ(CountColor(*g, 2), 101 * 101);
}

TEST(Arcs, ArcCoversItsAnglesAndLeavesTheRestEmpty) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetColor(3);
  // Angles run anticlockwise from 3 o'clock while rows count downwards, so 90 degrees is at 200 -
  // 60 = 140. At 45 degrees both offsets are 60 * 0.707, about 42, which gives 242, 158.
  g->Arc(200, 200, 0, 90, 60);
  EXPECT_TRUE(ColorNear(*g, 260, 200, 1, 3));   // 0 degrees: 3 o'clock
  EXPECT_TRUE(ColorNear(*g, 200, 140, 1, 3));   // 90: 12 o'clock
  EXPECT_TRUE(ColorNear(*g, 242, 158, 1, 3));   // 45
  EXPECT_FALSE(ColorNear(*g, 140, 200, 3, 3));  // 180
  EXPECT_FALSE(ColorNear(*g, 200, 260, 3, 3));  // 270
  EXPECT_FALSE(ColorNear(*g, 158, 158, 3, 3));  // 135
  Box b = InkBox(*g);
  EXPECT_GE(b.x1, 199);
  EXPECT_LE(b.y2, 201);
}

TEST(Arcs, ArcAcrossThreeOClock) {
  auto g = OpenGraphics(Adapter::Vga);
  // The start angle is greater than the end angle, so the arc runs on through 0: from 300 up to
  // 360 and then to 60, 120 degrees in all.
  g->Arc(300, 200, 300, 60, 50);
  EXPECT_TRUE(ColorNear(*g, 350, 200, 1, 15));
  EXPECT_TRUE(ColorNear(*g, 325, 157, 2, 15));  // 60
  EXPECT_TRUE(ColorNear(*g, 325, 243, 2, 15));  // 300
  EXPECT_FALSE(ColorNear(*g, 300, 150, 3, 15));
  EXPECT_FALSE(ColorNear(*g, 250, 200, 3, 15));
  EXPECT_FALSE(ColorNear(*g, 300, 250, 3, 15));
}

TEST(Arcs, EllipseUsesItsOwnRadiiAndAngles) {
  auto g = OpenGraphics(Adapter::Ega);
  g->SetColor(5);
  // The radii are used as given, without the aspect correction that Circle makes, even on this
  // adapter with its oblong pixels: 300 - 80 = 220 and 150 - 30 = 120.
  g->Ellipse(300, 150, 90, 270, 80, 30);  // the left half
  EXPECT_TRUE(ColorNear(*g, 220, 150, 0, 5));
  EXPECT_TRUE(ColorNear(*g, 300, 120, 0, 5));
  EXPECT_TRUE(ColorNear(*g, 300, 180, 0, 5));
  EXPECT_FALSE(ColorNear(*g, 380, 150, 5, 5));
  Box b = InkBox(*g);
  EXPECT_EQ(b.x1, 220);
  EXPECT_EQ(b.y1, 120);
  EXPECT_EQ(b.y2, 180);
  EXPECT_LE(b.x2, 301);
}

TEST(Arcs, FullEllipseIsClosed) {
  auto g = OpenGraphics(Adapter::Vga);
  g->Ellipse(100, 100, 0, 360, 40, 15);
  g->SetFillStyle(FillPattern::Solid, 2);
  // The fill serves as a leak test: one gap in the outline would let colour 2 run out to the
  // corner of the screen.
  g->FloodFill(100, 100, 15);
  EXPECT_EQ(At(*g, 0, 0), 0);  // did not leak
  EXPECT_EQ(At(*g, 100, 100), 2);
  EXPECT_EQ(At(*g, 139, 100), 2);
}

// The horizontal radius is kept and the vertical one scaled by the shape of a pixel on a 4:3
// screen. With 350 rows to 640 columns the factor is about 0.73, so 100 becomes 73; with 200 rows
// it is about 0.42, so 60 becomes 25. With 480 rows the pixels are square. The heights allow 2
// pixels for rounding.
TEST(Arcs, CircleIsCorrectedForThePixelAspect) {
  auto vga = OpenGraphics(Adapter::Vga);
  vga->Circle(320, 240, 100);
  Box v = InkBox(*vga);
  EXPECT_EQ(v.Width(), 201);
  EXPECT_EQ(v.Height(), 201);
  auto ega = OpenGraphics(Adapter::Ega);
  ega->Circle(320, 175, 100);
  Box e = InkBox(*ega);
  EXPECT_EQ(e.Width(), 201);
  EXPECT_NEAR(e.Height(), 2 * 73 + 1, 2);
  auto cga = OpenGraphics(Adapter::Cga);
  cga->Circle(320, 100, 60);
  Box c = InkBox(*cga);
  EXPECT_EQ(c.Width(), 121);
  EXPECT_NEAR(c.Height(), 2 * 25 + 1, 2);
}

TEST(PutPixel, IgnoresWriteModeAndClipsOffScreen) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetWriteMode(WriteMode::Xor);
  g->PutPixel(5, 5, 9);
  g->PutPixel(5, 5, 9);
  // Under XOR the second call would have cleared the pixel; PutPixel stores the colour as it is.
  EXPECT_EQ(At(*g, 5, 5), 9);
  g->PutPixel(-1, -1, 9);
  g->PutPixel(640, 480, 9);
  EXPECT_EQ(CountNonZero(*g), 1);
  // Reading outside the screen gives 0.
  EXPECT_EQ(g->GetPixel(-1, 5), 0);
}

TEST(Revision, EveryChangeCounts) {
  auto g = OpenGraphics(Adapter::Vga);
  uint64_t r = g->Revision();
  g->Line(0, 0, 5, 5);
  EXPECT_GT(g->Revision(), r);
  r = g->Revision();
  // A palette change alters no pixel value but does alter the colours seen, so it has to count as
  // well.
  g->SetPalette(1, 9);
  EXPECT_GT(g->Revision(), r);
  r = g->Revision();
  g->OutTextXY(10, 10, "A");
  EXPECT_GT(g->Revision(), r);
}

}  // namespace
}  // namespace hv::pc::test

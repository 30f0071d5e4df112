/*
 * Draws a bass clef on the Hercules screen and prints the pixels around it as text, to be judged
 * by eye since no expectation is checked.
 */
#include <gtest/gtest.h>

#include "notation/glyphs.h"
#include "progress/statistics.h"
#include "screen/screen_fixture.h"
#include "screen/input.h"

namespace hv {
namespace {

// Any non-zero colour prints as '#'; the four-character row label puts x0 in the fifth column.
void Dump(int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y) {
    std::printf("%3d ", y);
    for (int x = x0; x < x0 + w; ++x) std::printf("%c", pc::Gfx().GetPixel(x, y) ? '#' : '.');
    std::printf("\n");
  }
}

TEST(Debug, HercBass) {
  test::ScreenFixture f(pc::Adapter::Herc);
  pc::Graphics& g = pc::Gfx();
  DrawScreenBorder(DrawColor[1]);
  g.SetFillStyle(pc::FillPattern::CloseDot, DrawColor[1]);
  g.FloodFill(320, maxY - 4, 1);
  g.SetColor(DrawColor[2]);
  g.SetFillStyle(pc::FillPattern::Solid, DrawColor[2]);
  DrawBassClef(20, 313, 2.1, 2.1);
  for (auto p : {std::pair{117, 259}, {62, 301}, {56, 229}, {65, 228}}) std::printf("seed %d,%d = %d\n", p.first, p.second, g.GetPixel(p.first, p.second));
  // Covers x 20 to 129 and y 220 to 314, which takes in all four points printed above.
  Dump(20, 220, 110, 95);
}

}  // namespace
}  // namespace hv

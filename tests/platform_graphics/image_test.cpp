// Image size, get and put.
#include "gfx_support.h"

namespace hv::pc::test {
namespace {

struct SizeCase {
  Adapter adapter;
  int x1, y1, x2, y2;
  uint32_t size;
};

// The expected size is 6 bytes plus the rows, each rounded up to whole bytes. Ten pixels at 4 bits
// are 5 bytes, at 2 bits 20 bits or 3 bytes, and at 1 bit 2 bytes.
TEST(ImageSize, SixBytesAndPackedRows) {
  const SizeCase cases[] = {
      {Adapter::Vga, 0, 0, 9, 9, 6 + 5 * 10},  // 4 bits a pixel
      {Adapter::Vga, 9, 9, 0, 0, 6 + 5 * 10},  // corners in any order
      {Adapter::Vga, 5, 5, 5, 5, 6 + 1},       // one pixel
      {Adapter::Vga, 0, 0, 10, 0, 6 + 6},      // 11 pixels: 5.5 bytes round up
      {Adapter::Ega, 0, 0, 639, 349, 6 + 320 * 350},
      {Adapter::Ega64, 0, 0, 9, 9, 6 + 3 * 10},  // 2 bits a pixel
      {Adapter::Cga, 0, 0, 9, 9, 6 + 2 * 10},    // 1 bit a pixel
      {Adapter::Herc, 0, 0, 719, 347, 6 + 90 * 348},
      {Adapter::Ibm8514, 0, 0, 9, 9, 6 + 10 * 10},  // 8 bits a pixel
  };
  for (const SizeCase& c : cases) {
    auto g = OpenGraphics(c.adapter);
    EXPECT_EQ(g->ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
        << static_cast<int>(c.adapter) << ": " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST(ImageSize, TheActivityMenuSaveAreaOnVga) {
  // The largest pull-down's save area is what the program's memory check adds up.
  auto g = OpenGraphics(Adapter::Vga);
  // Scales coordinates from a 640 by 350 layout to VGA. The corners become 58,25 and 420,219, that
  // is 363 by 195 pixels; a row takes 182 bytes and the whole 6 + 182 * 195 = 35496.
  const double sx = 639.0 / 640, sy = 479.0 / 350;
  int x1 = int(60 * sx) - 1, y1 = int(19 * sy) - 1, x2 = int(420 * sx) + 1, y2 = int(160 * sy) + 1;
  uint32_t size = g->ImageSize(x1, y1, x2, y2);
  // The division comes before the multiplication by the rows, so the rounding is done per row and
  // not on the total.
  EXPECT_EQ(size, 6u + ((x2 - x1 + 1) * 4 + 7) / 8 * uint32_t(y2 - y1 + 1));
  EXPECT_GT(size, 30000u);
  EXPECT_LT(size, 400u * 1024u);
}

// The modulus keeps the colours within the adapter's range. Neighbouring pixels differ at each
// colour depth tested here, so a copy shifted by one pixel shows; with two colours the pattern is
// a checkerboard.
void Paint(Graphics& g) {
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x)
      g.PutPixel(x + 100, y + 50, (x * 7 + y * 3) % (g.GetMaxColor() + 1));
  }
}

class PutTest : public ::testing::TestWithParam<Adapter> {};

TEST_P(PutTest, CopyRoundTripsTheRectangle) {
  auto g = OpenGraphics(GetParam());
  Paint(*g);
  std::vector<uint8_t> image;
  g->GetImage(100, 50, 159, 89, image);
  ASSERT_EQ(image.size(), g->ImageSize(100, 50, 159, 89));
  // The target is clear of the source rectangle, so the source is still intact for the comparison,
  // and its last row, 139, fits the CGA's 200 lines.
  g->PutImage(300, 100, image, PutOp::Copy);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(At(*g, 300 + x, 100 + y), At(*g, 100 + x, 50 + y)) << x << "," << y;
    }
  }
}

TEST_P(PutTest, NotPutOfAJustCopiedImageInvertsAndASecondRestores) {
  auto g = OpenGraphics(GetParam());
  Paint(*g);
  const std::vector<uint8_t> before = g->Pixels();
  const int maxColor = g->GetMaxColor();
  std::vector<uint8_t> image;
  // The rectangle takes in background as well as painted pixels and is 46 pixels wide, so at 1 bit
  // a pixel its rows do not end on a byte boundary.
  g->GetImage(95, 45, 140, 70, image);
  g->PutImage(95, 45, image, PutOp::Not);
  for (int y = 0; y < g->Height(); ++y) {
    for (int x = 0; x < g->Width(); ++x) {
      const int was = before[static_cast<size_t>(y) * g->Width() + x];
      const bool inside = x >= 95 && x <= 140 && y >= 45 && y <= 70;
      // XOR with the highest colour inverts just the bits the adapter has: with 16 colours, 6
      // becomes 9. Scanning the whole screen also shows that nothing outside the rectangle
      // changed.
      ASSERT_EQ(At(*g, x, y), inside ? (was ^ maxColor) : was) << x << "," << y;
    }
  }
  // The image has to be taken again: the first one holds the original pixels, and putting it with
  // Not once more would give the inverted picture again.
  g->GetImage(95, 45, 140, 70, image);
  g->PutImage(95, 45, image, PutOp::Not);
  EXPECT_EQ(g->Pixels(), before);
}

// These adapters cover 4, 2, 1 and 8 bits a pixel.
INSTANTIATE_TEST_SUITE_P(Adapters, PutTest,
                         ::testing::Values(Adapter::Vga, Adapter::Ega64, Adapter::Cga,
                                           Adapter::Herc, Adapter::Ibm8514));

TEST(PutImage, XorOrAndCombineWithTheScreen) {
  auto g = OpenGraphics(Adapter::Vga);
  g->PutPixel(0, 0, 0b1100);
  std::vector<uint8_t> image;
  g->GetImage(0, 0, 0, 0, image);
  struct Case {
    PutOp op;
    int screen, expected;
  };
  for (const Case& c : {Case{PutOp::Xor, 0b1010, 0b0110}, Case{PutOp::Or, 0b1010, 0b1110},
                        Case{PutOp::And, 0b1010, 0b1000}, Case{PutOp::Copy, 0b1010, 0b1100},
                        Case{PutOp::Not, 0b1010, 0b0011}}) {
    // The screen pixel is set again for each case, since the previous put has changed it. The
    // image pixel is 1100 throughout; Not ignores the screen and gives its complement in 4 bits,
    // 0011.
    g->PutPixel(10, 10, c.screen);
    g->PutImage(10, 10, image, c.op);
    EXPECT_EQ(At(*g, 10, 10), c.expected) << static_cast<int>(c.op);
  }
}

TEST(PutImage, ViewPortRelativeClippedAndShortBuffersIgnored) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetFillStyle(FillPattern::Solid, 9);
  g->Bar(0, 0, 19, 19);
  std::vector<uint8_t> image;
  g->GetImage(0, 0, 19, 19, image);
  g->SetViewPort(600, 400, 639, 479, true);
  g->PutImage(30, 70, image, PutOp::Copy);  // hangs over the screen's corner
  EXPECT_EQ(At(*g, 630, 470), 9);
  EXPECT_EQ(At(*g, 639, 479), 9);
  EXPECT_EQ(At(*g, 629, 470), 0);
  // The put lands at 600 + 30, 400 + 70, so 10 by 10 of its 20 by 20 pixels are on the screen,
  // next to the 400 of the original bar.
  EXPECT_EQ(CountColor(*g, 9), 400 + 10 * 10);
  // The full image has 6 + 10 * 20 = 206 bytes. Twenty bytes keep the leading 6 but not the rows
  // they call for, so the put must draw nothing rather than a part.
  std::vector<uint8_t> truncated(image.begin(), image.begin() + 20);
  const std::vector<uint8_t> before = g->Pixels();
  g->PutImage(0, 0, truncated, PutOp::Copy);
  g->PutImage(0, 0, {}, PutOp::Copy);
  EXPECT_EQ(g->Pixels(), before);
}

TEST(GetImage, OffScreenPartsReadAsColourZero) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetFillStyle(FillPattern::Solid, 5);
  // The whole screen is colour 5, so a 0 in the image can come only from the part outside it, and
  // a 0 at the target proves that the put wrote it.
  g->Bar(0, 0, 639, 479);
  std::vector<uint8_t> image;
  g->GetImage(-2, -2, 1, 1, image);
  ASSERT_EQ(image.size(), 6u + 2 * 4);
  g->PutImage(100, 100, image, PutOp::Copy);
  EXPECT_EQ(At(*g, 100, 100), 0);
  EXPECT_EQ(At(*g, 101, 101), 0);
  // The image starts at -2,-2, so its pixel 2,2 is the screen's 0,0, the first one that holds real
  // content.
  EXPECT_EQ(At(*g, 102, 102), 5);
  EXPECT_EQ(At(*g, 103, 103), 5);
}

}  // namespace
}  // namespace hv::pc::test

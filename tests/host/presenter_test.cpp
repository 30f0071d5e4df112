// The window's geometry and the mouse cursor drawn over the presented pixels.
#include "platform/host/presenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::pc {
namespace {

TEST(Presenter, LetterboxKeepsFourByThreeCentred) {
  const struct {
    int w, h;
    Rect r;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},   {1920, 1080, {240, 0, 1440, 1080}},
      {800, 800, {0, 100, 800, 600}}, {1280, 960, {0, 0, 1280, 960}},
      {1000, 700, {33, 0, 933, 700}}, {0, 480, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Rect r = LetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
  }
}

TEST(Presenter, WindowPointsMapToFramePixels) {
  // A 640x200 CGA frame shown in the 1440x1080 area of a 1920x1080 window.
  const Rect area = LetterboxRect(1920, 1080);
  int fx = -1, fy = -1;
  EXPECT_TRUE(WindowToFrame(area, 640, 200, 240, 0, fx, fy));
  EXPECT_EQ(fx, 0);
  EXPECT_EQ(fy, 0);
  EXPECT_TRUE(WindowToFrame(area, 640, 200, 240 + 1439, 1079, fx, fy));
  EXPECT_EQ(fx, 639);
  EXPECT_EQ(fy, 199);
  EXPECT_TRUE(WindowToFrame(area, 640, 200, 240 + 720, 540, fx, fy));
  EXPECT_EQ(fx, 320);
  EXPECT_EQ(fy, 100);
  // Outside the area (the black bars) the point clamps to the frame's edge.
  EXPECT_FALSE(WindowToFrame(area, 640, 200, 10, 540, fx, fy));
  EXPECT_EQ(fx, 0);
  EXPECT_FALSE(WindowToFrame(area, 640, 200, 1900, 540, fx, fy));
  EXPECT_EQ(fx, 639);
}

TEST(Presenter, GraphicsCursorAndsTheScreenMaskAndXorsTheCursorMask) {
  const int w = 20, h = 20;
  std::vector<uint32_t> px(w * h, 0x00AA5500);
  std::array<uint16_t, 32> masks{};
  for (int r = 0; r < 16; ++r) masks[r] = 0xFFFF;
  masks[0] = 0x7FFF;       // row 0: leftmost pixel black
  masks[16 + 0] = 0x4000;  // row 0: second pixel inverted
  masks[1] = 0x7FFF;
  masks[16 + 1] = 0x8000;  // row 1: leftmost black, then inverted: white
  DrawGraphicsCursor(px.data(), w, h, w, 2, 3, masks);
  EXPECT_EQ(px[3 * w + 2], 0x000000u);
  EXPECT_EQ(px[3 * w + 3], 0x00AA5500u ^ 0x00FFFFFFu);
  EXPECT_EQ(px[3 * w + 4], 0x00AA5500u);
  EXPECT_EQ(px[4 * w + 2], 0x00FFFFFFu);
  EXPECT_EQ(px[2 * w + 2], 0x00AA5500u);  // above the shape: untouched
}

TEST(Presenter, GraphicsCursorIsClippedAtTheEdges) {
  const int w = 8, h = 8;
  std::vector<uint32_t> px(w * h, 0x00FFFFFF);
  std::array<uint16_t, 32> masks{};  // all black
  DrawGraphicsCursor(px.data(), w, h, w, 4, 4, masks);
  EXPECT_EQ(px[3 * w + 3], 0x00FFFFFFu);
  EXPECT_EQ(px[7 * w + 7], 0u);
  DrawGraphicsCursor(px.data(), w, h, w, -15, -15, masks);
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(px[1], 0x00FFFFFFu);
}

TEST(Presenter, TextCursorInvertsOneCell) {
  const int w = 720, h = 400;
  std::vector<uint32_t> px(w * h, 0);
  DrawTextCursorCell(px.data(), w, h, w, 2, 1);
  EXPECT_EQ(px[16 * w + 18], 0x00FFFFFFu);  // first pixel of the cell
  EXPECT_EQ(px[31 * w + 26], 0x00FFFFFFu);  // last pixel of the cell
  EXPECT_EQ(px[16 * w + 27], 0u);           // next cell
  EXPECT_EQ(px[15 * w + 18], 0u);           // row above
}

}  // namespace
}  // namespace hv::pc

// Letterboxing, window-to-frame mapping and the mouse cursor over presented frames.
#include "platform/host/presenter.h"

#include <algorithm>

namespace hv::pc {

// Computes where a frame sits in a window, maps window points back to frame pixels, and draws
// mouse cursors straight into a caller's pixel buffer. An empty window gives an empty rectangle,
// which WindowToFrame in turn reports as outside.
Rect LetterboxRect(int windowW, int windowH) {
  Rect r;
  if (windowW <= 0 || windowH <= 0) return r;
  // Compares the ratios by cross-multiplying in 64 bits. A 1920x1080 window gives 5760 > 4320, so
  // the height limits: the area is 1440x1080 with x = 240.
  if (static_cast<int64_t>(windowW) * 3 > static_cast<int64_t>(windowH) * 4) {
    r.h = windowH;
    r.w = static_cast<int>(static_cast<int64_t>(windowH) * 4 / 3);
  } else {
    r.w = windowW;
    r.h = static_cast<int>(static_cast<int64_t>(windowW) * 3 / 4);
  }
  r.x = (windowW - r.w) / 2;
  r.y = (windowH - r.h) / 2;
  return r;
}

bool WindowToFrame(const Rect& area, int frameW, int frameH, int wx, int wy, int& fx, int& fy) {
  if (area.w <= 0 || area.h <= 0 || frameW <= 0 || frameH <= 0) {
    fx = fy = 0;
    return false;
  }
  const bool inside = wx >= area.x && wy >= area.y && wx < area.x + area.w && wy < area.y + area.h;
  const int64_t dx = static_cast<int64_t>(wx - area.x) * frameW;
  const int64_t dy = static_cast<int64_t>(wy - area.y) * frameH;
  // Floor division, so that points left of or above the area clamp to 0.
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  // With that area and a 640-pixel frame, wx = 960 gives 720 * 640 / 1440 = 320. One pixel left of
  // the area, floor division gives -1, which clamps to 0.
  fx = static_cast<int>(std::clamp<int64_t>(floorDiv(dx, area.w), 0, frameW - 1));
  fy = static_cast<int>(std::clamp<int64_t>(floorDiv(dy, area.h), 0, frameH - 1));
  return inside;
}

void DrawGraphicsCursor(uint32_t* pixels, int width, int height, int pitchPixels, int x, int y,
                        const std::array<uint16_t, 32>& masks) {
  for (int row = 0; row < 16; ++row) {
    const int py = y + row;
    // Rows and columns are clipped one by one, so the shape may hang over any edge.
    if (py < 0 || py >= height) continue;
    const uint16_t screen = masks[row];
    const uint16_t cursor = masks[16 + row];
    uint32_t* line = pixels + static_cast<size_t>(py) * pitchPixels;
    for (int col = 0; col < 16; ++col) {
      const int px = x + col;
      if (px < 0 || px >= width) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
      uint32_t p = line[px] & 0x00FFFFFFu;
      // Screen and cursor bits together give four results: 0,0 black; 0,1 white; 1,0 unchanged;
      // 1,1 inverted. The top byte of the pixel is kept.
      if (!(screen & bit)) p = 0;
      if (cursor & bit) p ^= 0x00FFFFFFu;
      line[px] = (line[px] & 0xFF000000u) | p;
    }
  }
}

void DrawTextCursorCell(uint32_t* pixels, int width, int height, int pitchPixels, int col,
                        int row) {
  const int cellW = 9, cellH = 16;
  for (int dy = 0; dy < cellH; ++dy) {
    const int py = row * cellH + dy;
    if (py < 0 || py >= height) continue;
    uint32_t* line = pixels + static_cast<size_t>(py) * pitchPixels;
    for (int dx = 0; dx < cellW; ++dx) {
      const int px = col * cellW + dx;
      if (px < 0 || px >= width) continue;
      // XOR undoes itself, so drawing the same cell twice restores the pixels.
      line[px] ^= 0x00FFFFFFu;
    }
  }
}

}  // namespace hv::pc

// What the window shows, computed without the window: the letterboxed 4:3 area of a frame in
// the window, the mapping of window points back to frame pixels, and the mouse cursor drawn
// over the presented RGB pixels (never into the framebuffer).
#pragma once

#include <array>
#include <cstdint>

namespace hv::pc {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in a window of `windowW` x `windowH`.
Rect LetterboxRect(int windowW, int windowH);

// A window point to a pixel of a `frameW` x `frameH` frame shown in `area`; false when the
// point lies outside the area (the result is then clamped to the frame).
bool WindowToFrame(const Rect& area, int frameW, int frameH, int wx, int wy, int& fx, int& fy);

// The graphics mouse cursor: 16 screen-mask words then 16 cursor-mask words, bit 15 leftmost.
// Each covered pixel is ANDed with the screen mask (a clear bit makes it black) and XORed with
// the cursor mask (a set bit inverts it). (x, y) is the top left of the 16x16 shape.
void DrawGraphicsCursor(uint32_t* pixels, int width, int height, int pitchPixels, int x, int y,
                        const std::array<uint16_t, 32>& masks);

// The text-mode mouse cursor: the character cell (`col`, `row`) of a 720x400 text frame shown
// inverted.
void DrawTextCursorCell(uint32_t* pixels, int width, int height, int pitchPixels, int col, int row);

}  // namespace hv::pc

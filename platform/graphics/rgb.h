// Turns what the screens hold into RGB pixels, as the adapter shows them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/graphics.h"

namespace hv::pc {

class TextScreen;

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// 16 standard colours (0 black .. 15 white) as 0x00RRGGBB.
uint32_t StandardColor(int index);
// A 6-bit EGA palette value (bits r g b R G B) as 0x00RRGGBB.
uint32_t EgaPaletteColor(int value);

// The graphics screen at device size with the adapter's colour rules.
void RenderGraphics(const Graphics& g, RgbImage& out);
// The text screen at 720x400 (9x16 cells from the 8x16 font; box-drawing characters 0xC0..0xDF
// repeat their eighth column). `blinkOn` selects the blink phase.
void RenderText(const TextScreen& t, const BitmapFont& font, bool blinkOn, RgbImage& out);

}  // namespace hv::pc

// What the adapters show: colour numbers through the palette or the CGA colour rules, and the
// text screen's cells through the 8x16 character set.
#include "platform/graphics/rgb.h"

#include <array>

#include "platform/devices/text_screen.h"

namespace hv::pc {
namespace {

// Entry 6 is brown, with its green halved, instead of the dark yellow 0xAAAA00 that the regular
// scheme would give.
constexpr std::array<uint32_t, 16> kStandard = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The four-colour CGA modes 0..3 show colour sets C0..C3 over the background colour.
constexpr int kCgaSets[4][3] = {{2, 4, 6}, {3, 5, 7}, {10, 12, 14}, {11, 13, 15}};

// Eight columns come from the font; the ninth is a gap or an extension of the eighth.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

}  // namespace

uint32_t StandardColor(int index) {
  // Only the low four bits count, so 17 gives colour 1.
  return kStandard[static_cast<size_t>(index & 15)];
}

uint32_t EgaPaletteColor(int value) {
  // The high bit of a channel adds 0xAA and the low bit 0x55, at most 0xFF together, so no channel
  // spills into the next. Value 20 (010100) gives red 0xAA, green 0x55 and blue 0: 0xAA5500.
  auto level = [value](int high, int low) {
    return static_cast<uint32_t>(0xAA * ((value >> high) & 1) + 0x55 * ((value >> low) & 1));
  };
  // Bits 5..0 are r g b R G B.
  return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

void RenderGraphics(const Graphics& g, RgbImage& out) {
  // One colour per pixel value, then a table look-up per pixel.
  std::array<uint32_t, 256> lut{};
  // The highest colour number selects the rule: 15 and up uses the palette, 3 the four-colour
  // sets, and the rest two colours. The table has 256 entries, so no pixel byte can index past it.
  const int maxColor = g.GetMaxColor();
  const int driver = g.Driver();
  const bool cgaClass = driver == kCga || driver == kMcga;
  const auto& palette = g.Palette();
  if (maxColor >= 15) {
    for (int v = 0; v < 256; ++v) {
      lut[static_cast<size_t>(v)] =
          v < 16 ? EgaPaletteColor(palette[static_cast<size_t>(v)]) : StandardColor(v);
    }
  } else if (maxColor == 3) {
    for (int v = 0; v < 256; ++v) {
      const int c = v & 3;
      if (driver == kEga64) {
        lut[static_cast<size_t>(v)] = EgaPaletteColor(palette[static_cast<size_t>(c)]);
      } else {
        // The low two bits of the mode choose the set. Pixel value 0 is the background, hence c -
        // 1: in mode 1, value 2 gives colour 5.
        const int set = g.GetGraphMode() & 3;
        lut[static_cast<size_t>(v)] =
            c == 0 ? StandardColor(g.GetBkColor()) : StandardColor(kCgaSets[set][c - 1]);
      }
    }
  } else {
    // With two colours any non-zero pixel is white; only the CGA class has a selectable
    // background.
    const uint32_t background = cgaClass ? StandardColor(g.GetBkColor()) : 0x000000;
    for (int v = 0; v < 256; ++v) lut[static_cast<size_t>(v)] = v == 0 ? background : 0xFFFFFF;
  }
  out.width = g.Width();
  out.height = g.Height();
  const std::vector<uint8_t>& src = g.Pixels();
  out.pixels.resize(src.size());
  for (size_t i = 0; i < src.size(); ++i) out.pixels[i] = lut[src[i]];
}

void RenderText(const TextScreen& t, const BitmapFont& font, bool blinkOn, RgbImage& out) {
  out.width = TextScreen::kCols * kCellWidth;
  out.height = TextScreen::kRows * kCellHeight;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  const auto& mem = t.Memory();
  const bool cursorShown = blinkOn && t.CursorVisible();
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int col = 0; col < TextScreen::kCols; ++col) {
      // Each cell takes two bytes, the character and then its attribute.
      const size_t cellOffset = (static_cast<size_t>(row) * TextScreen::kCols + col) * 2;
      const uint8_t ch = mem[cellOffset];
      const uint8_t attr = mem[cellOffset + 1];
      // The background has only three bits because bit 7 means blinking. Attribute 0x1E is colour
      // 14 on colour 1.
      const uint32_t bg = StandardColor((attr >> 4) & 7);
      const uint32_t fg = StandardColor(attr & 15);
      const bool hidden = (attr & 0x80) != 0 && !blinkOn;
      // These characters repeat their eighth column in the ninth, so that horizontal box lines
      // join across cells.
      const bool lineGraphic = ch >= 0xC0 && ch <= 0xDF;
      const bool cursorHere = cursorShown && row == t.CursorRow() && col == t.CursorCol();
      for (int y = 0; y < kCellHeight; ++y) {
        uint8_t bits = 0;
        // Rows below the font's height, or all rows with an empty font, stay background, though
        // the cursor can still appear.
        if (!font.Empty() && y < font.height) bits = font.Glyph(ch)[y];
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(row * kCellHeight + y) * out.width +
                        col * kCellWidth;
        // The cursor fills the bottom two rows across all nine columns in the cell's foreground
        // colour.
        const bool underline = cursorHere && y >= 14;
        for (int x = 0; x < kCellWidth; ++x) {
          bool on = x < 8 ? (bits & (0x80 >> x)) != 0 : lineGraphic && (bits & 1) != 0;
          if (hidden) on = false;
          dst[x] = (on || underline) ? fg : bg;
        }
      }
    }
  }
}

}  // namespace hv::pc

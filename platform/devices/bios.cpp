// BIOS data area, the tick count and the video services of the text cursor.
#include "platform/devices/bios.h"

#include "platform/devices/text_screen.h"

namespace hv::pc {

namespace {

// Emulates the PC memory and video interrupt that a DOS program sees, backed by a 256-byte array,
// the machine's clock and the text screen. Peek and Poke turn segment:offset into a linear address
// and route it to the array or the screen. The tick bytes are computed from the clock on reading,
// and Int10 reports the mode held in the array.
constexpr uint32_t kDataAreaBase = 0x400;  // linear address of 0040:0000
constexpr uint16_t kTicksOffset = 0x6C;
constexpr uint32_t kTextBytes = TextScreen::kBytes;

// Different pairs can name the same byte: 0000:046C and 0040:006C both give 0x46C. The sum is not
// wrapped at 1 MB.
uint32_t Linear(uint16_t segment, uint16_t offset) {
  return static_cast<uint32_t>(segment) * 16 + offset;
}

}  // namespace

Bios::Bios(const Clock& clock, TextScreen& text, bool monochromeAdapter)
    : clock_(clock), text_(text) {
  // Equipment: one floppy drive; initial video 80x25 colour (10) or monochrome (11).
  data_[0x10] = static_cast<uint8_t>(0x01 | (monochromeAdapter ? 0x30 : 0x20));
  data_[0x49] = monochromeAdapter ? 7 : 3;
  data_[0x4A] = 80;  // columns
  uint16_t crtc = monochromeAdapter ? 0x3B4 : 0x3D4;
  // Low byte first, as the PC stores words: 0x3D4 becomes 0xD4 here and 0x03 in the next byte.
  data_[0x63] = static_cast<uint8_t>(crtc & 0xFF);
  data_[0x64] = static_cast<uint8_t>(crtc >> 8);
  data_[0x84] = TextScreen::kRows - 1;
}

// differs: tick-count-from-zero
uint32_t Bios::Ticks() const {
  // One second, 1000000 us, gives 18 ticks; the 128-bit product keeps long run times from
  // overflowing.
  int64_t us = clock_.NowUs();
  if (us <= 0) return 0;
  // 1193180 Hz timer input divided by 65536: about 18.2 ticks a second.
  unsigned __int128 ticks =
      static_cast<unsigned __int128>(us) * 1193180u / (uint64_t{65536} * 1000000u);
  return static_cast<uint32_t>(ticks);
}

uint8_t Bios::Peek(uint16_t segment, uint16_t offset) const {
  uint32_t addr = Linear(segment, offset);
  if (addr >= kDataAreaBase && addr < kDataAreaBase + data_.size()) {
    uint32_t i = addr - kDataAreaBase;
    if (i >= kTicksOffset && i < kTicksOffset + 4u) {
      // Picks one byte of the little-endian count: offset 0x6D shifts by 8.
      return static_cast<uint8_t>(Ticks() >> (8 * (i - kTicksOffset)));
    }
    return data_[i];
  }
  uint32_t textBase = Linear(text_.Segment(), 0);
  if (addr >= textBase && addr < textBase + kTextBytes) {
    return text_.Peek(static_cast<uint16_t>(addr - textBase));
  }
  return 0xFF;
}

void Bios::Poke(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t addr = Linear(segment, offset);
  if (addr >= kDataAreaBase && addr < kDataAreaBase + data_.size()) {
    uint32_t i = addr - kDataAreaBase;
    if (i >= kTicksOffset && i < kTicksOffset + 4u) return;  // the count follows the clock
    data_[i] = value;
    return;
  }
  uint32_t textBase = Linear(text_.Segment(), 0);
  if (addr >= textBase && addr < textBase + kTextBytes) {
    text_.Poke(static_cast<uint16_t>(addr - textBase), value);
  }
}

void Bios::Int10(VideoRegs& r) {
  switch (r.ah) {
    case 0x01:
      text_.SetCursorShape(r.cx);
      break;
    case 0x0F:
      // Comes from data_[0x49], so a Poke there changes the answer too.
      r.al = VideoMode();
      r.ah = TextScreen::kCols;
      r.bh = 0;
      break;
    default:
      break;
  }
}

}  // namespace hv::pc

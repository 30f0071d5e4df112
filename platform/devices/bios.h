// BIOS data and services: the equipment byte (0040:0010), the video mode byte (0040:0049),
// the time-of-day tick count (18.2 per second, from the machine's clock), and video services
// 1 (cursor shape) and 0x0F (current mode).
#pragma once

#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace hv::pc {

class TextScreen;

struct VideoRegs {
  uint8_t ah = 0, al = 0, bh = 0, bl = 0;
  uint16_t cx = 0, dx = 0;
};

class Bios {
 public:
  Bios(const Clock& clock, TextScreen& text, bool monochromeAdapter);

  // Byte access to the BIOS data area (segment 0x0040) and the text-screen memory
  // (segment 0xB800, or 0xB000 on a monochrome adapter). Other addresses read 0xFF and
  // ignore writes.
  uint8_t Peek(uint16_t segment, uint16_t offset) const;
  void Poke(uint16_t segment, uint16_t offset, uint8_t value);

  uint8_t EquipmentByte() const { return data_[0x10]; }
  uint8_t VideoMode() const { return data_[0x49]; }
  void SetVideoMode(uint8_t mode) { data_[0x49] = mode; }  // the machine's mode changes
  uint32_t Ticks() const;                                  // Trunc(seconds x 1193180 / 65536)

  void Int10(VideoRegs& r);  // services 0x01 and 0x0F

 private:
  const Clock& clock_;
  TextScreen& text_;
  std::array<uint8_t, 256> data_{};
};

}  // namespace hv::pc

// The master interrupt controller.
#include "platform/devices/pic.h"

namespace hv::pc {

uint8_t Pic::In(uint16_t port) {
  if (port == kMaskPort) return mask_;
  if (port == kCommandPort) return readInService_ ? inService_ : lines_;
  return 0xFF;
}

void Pic::Out(uint16_t port, uint8_t value) {
  if (port == kMaskPort) {
    mask_ = value;
    return;
  }
  if (port != kCommandPort) return;
  if (value & 0x10) return;  // initialisation words: the controller keeps the PC's set-up
  if ((value & 0x18) == 0x08) {
    // Operation command word 3: bit 1 asks for a register select, bit 0 picks the register.
    if (value & 0x02) readInService_ = (value & 0x01) != 0;
    return;
  }
  // Operation command word 2: end of interrupt.
  switch (value & 0xE0) {
    case 0x20:  // non-specific: the highest-priority line in service ends
      for (int irq = 0; irq < 8; ++irq) {
        if (inService_ & (1u << irq)) {
          inService_ = static_cast<uint8_t>(inService_ & ~(1u << irq));
          break;
        }
      }
      break;
    case 0x60:  // specific: line n ends
      inService_ = static_cast<uint8_t>(inService_ & ~(1u << (value & 0x07)));
      break;
    default:
      break;
  }
}

void Pic::SetLine(int irq, bool raised) {
  if (irq < 0 || irq > 7) return;
  if (raised) {
    lines_ = static_cast<uint8_t>(lines_ | (1u << irq));
  } else {
    lines_ = static_cast<uint8_t>(lines_ & ~(1u << irq));
  }
}

std::optional<int> Pic::Pending() const {
  for (int irq = 0; irq < 8; ++irq) {
    if (inService_ & (1u << irq)) return std::nullopt;  // it blocks itself and all below it
    if ((lines_ & (1u << irq)) && !(mask_ & (1u << irq))) return irq;
  }
  return std::nullopt;
}

void Pic::Acknowledge(int irq) {
  if (irq < 0 || irq > 7) return;
  inService_ = static_cast<uint8_t>(inService_ | (1u << irq));
}

}  // namespace hv::pc

// The master interrupt controller: request lines 0..7, the mask register at port 0x21, the
// end-of-interrupt command at port 0x20 (0x20 non-specific, 0x60 + n specific). The vector of
// line n is n + 8. A read of port 0x20 gives the request lines, or the lines in service after
// the read-register command 0x0B (0x0A selects the request lines again).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/devices/io_bus.h"

namespace hv::pc {

class Pic final : public IoDevice {
 public:
  static constexpr uint16_t kCommandPort = 0x20;
  static constexpr uint16_t kMaskPort = 0x21;

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // Level of a request line, driven by a device.
  void SetLine(int irq, bool raised);
  // The line to serve now: raised, not masked, nothing of equal or higher priority in service.
  std::optional<int> Pending() const;
  // The CPU takes the interrupt: the line goes in service until the end-of-interrupt command.
  void Acknowledge(int irq);
  uint8_t Mask() const { return mask_; }
  uint8_t InService() const { return inService_; }

 private:
  uint8_t mask_ = 0xB8;  // lines 3, 4, 5 and 7 masked, as a PC boots with the usual devices
  uint8_t lines_ = 0;
  uint8_t inService_ = 0;
  bool readInService_ = false;  // what a read of the command port gives (request lines at first)
};

}  // namespace hv::pc

// Port I/O: devices answer the ports they are jumpered to; a port nobody answers reads 0xFF.
#pragma once

#include <cstdint>
#include <vector>

namespace hv::pc {

class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

class IoBus {
 public:
  void Map(uint16_t firstPort, uint16_t count, IoDevice& device);
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

 private:
  struct Range {
    uint16_t first, count;
    IoDevice* device;
  };
  std::vector<Range> ranges_;
};

}  // namespace hv::pc

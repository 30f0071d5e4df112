// Port I/O: the devices mapped on the bus answer their ports.
#include "platform/devices/io_bus.h"

namespace hv::pc {

namespace {

// The device answering `port`; the one mapped last wins where ranges overlap.
template <typename Ranges>
IoDevice* Find(const Ranges& ranges, uint16_t port) {
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    if (port >= it->first && port - it->first < it->count) return it->device;
  }
  return nullptr;
}

}  // namespace

void IoBus::Map(uint16_t firstPort, uint16_t count, IoDevice& device) {
  if (count == 0) return;
  ranges_.push_back(Range{firstPort, count, &device});
}

uint8_t IoBus::In(uint16_t port) {
  IoDevice* device = Find(ranges_, port);
  return device != nullptr ? device->In(port) : 0xFF;
}

void IoBus::Out(uint16_t port, uint8_t value) {
  if (IoDevice* device = Find(ranges_, port)) device->Out(port, value);
}

}  // namespace hv::pc

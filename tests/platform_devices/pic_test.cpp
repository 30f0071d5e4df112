// The interrupt controller and the port bus.
#include "platform/devices/pic.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/io_bus.h"

namespace hv::pc {
namespace {

TEST(Pic, MaskedLinesAreNotServed) {
  Pic pic;
  EXPECT_EQ(pic.In(Pic::kMaskPort), 0xB8);
  pic.SetLine(3, true);
  EXPECT_FALSE(pic.Pending().has_value());  // line 3 starts masked
  pic.Out(Pic::kMaskPort, 0xB0);            // unmask it
  EXPECT_EQ(pic.Mask(), 0xB0);
  EXPECT_EQ(pic.Pending(), 3);
  pic.Out(Pic::kMaskPort, 0xB8);
  EXPECT_FALSE(pic.Pending().has_value());
  pic.SetLine(2, true);  // line 2 is open
  EXPECT_EQ(pic.Pending(), 2);
  pic.SetLine(2, false);
  EXPECT_FALSE(pic.Pending().has_value());
}

TEST(Pic, LowerLinesHavePriorityAndInServiceBlocksEqualAndLower) {
  Pic pic;
  pic.Out(Pic::kMaskPort, 0x00);
  pic.SetLine(5, true);
  pic.SetLine(2, true);
  ASSERT_EQ(pic.Pending(), 2);
  pic.Acknowledge(2);
  EXPECT_EQ(pic.InService(), 0x04);
  EXPECT_FALSE(pic.Pending().has_value());  // line 2 still raised, but in service
  pic.SetLine(1, true);
  EXPECT_EQ(pic.Pending(), 1);  // a higher priority interrupts the one in service
  pic.Acknowledge(1);
  EXPECT_FALSE(pic.Pending().has_value());
  // Acknowledging does not lower a line. It must drop before its end of interrupt, or it would be
  // pending again at once.
  pic.SetLine(1, false);
  pic.Out(Pic::kCommandPort, 0x20);  // non-specific EOI ends line 1 first
  EXPECT_EQ(pic.InService(), 0x04);
  EXPECT_FALSE(pic.Pending().has_value());
  pic.SetLine(2, false);
  pic.Out(Pic::kCommandPort, 0x20);
  EXPECT_EQ(pic.InService(), 0x00);
  EXPECT_EQ(pic.Pending(), 5);
}

TEST(Pic, SpecificEndOfInterrupt) {
  Pic pic;
  pic.Out(Pic::kMaskPort, 0x00);
  pic.Acknowledge(2);
  pic.Acknowledge(6);
  pic.Out(Pic::kCommandPort, 0x66);
  EXPECT_EQ(pic.InService(), 0x04);
  pic.Out(Pic::kCommandPort, 0x62);
  EXPECT_EQ(pic.InService(), 0x00);
}

TEST(Pic, CommandPortReadsRequestsOrInServicePerReadCommand) {
  Pic pic;
  pic.SetLine(2, true);
  pic.SetLine(4, true);
  pic.Acknowledge(2);
  EXPECT_EQ(pic.In(Pic::kCommandPort), 0x14);  // request lines at first
  pic.Out(Pic::kCommandPort, 0x0B);
  EXPECT_EQ(pic.In(Pic::kCommandPort), 0x04);
  EXPECT_EQ(pic.InService(), 0x04);  // the read command ended nothing
  pic.Out(Pic::kCommandPort, 0x0A);
  EXPECT_EQ(pic.In(Pic::kCommandPort), 0x14);
}

class Recorder final : public IoDevice {
 public:
  explicit Recorder(uint8_t answer) : answer_(answer) {}
  uint8_t In(uint16_t port) override {
    reads.push_back(port);
    return answer_;
  }
  void Out(uint16_t port, uint8_t value) override { writes.push_back({port, value}); }
  std::vector<uint16_t> reads;
  std::vector<std::pair<uint16_t, uint8_t>> writes;

 private:
  uint8_t answer_;
};

TEST(IoBus, MappedDevicesAnswerTheirPortsAndOthersReadFF) {
  IoBus bus;
  Recorder mpu(0x80), other(0x11);
  Pic pic;
  // The arguments are first port, number of ports and device, so this covers 0x330 and 0x331. The
  // reads just outside, at 0x32F and 0x332, check both ends.
  bus.Map(0x330, 2, mpu);
  bus.Map(0x20, 2, pic);
  bus.Map(0x300, 1, other);
  EXPECT_EQ(bus.In(0x331), 0x80);
  EXPECT_EQ(bus.In(0x330), 0x80);
  EXPECT_EQ(bus.In(0x332), 0xFF);
  EXPECT_EQ(bus.In(0x32F), 0xFF);
  EXPECT_EQ(bus.In(0x300), 0x11);
  bus.Out(0x331, 0x3F);
  bus.Out(0x333, 0x01);  // nobody there
  bus.Out(0x21, 0x00);
  EXPECT_EQ(mpu.reads, (std::vector<uint16_t>{0x331, 0x330}));
  ASSERT_EQ(mpu.writes.size(), 1u);
  EXPECT_EQ(mpu.writes[0], (std::pair<uint16_t, uint8_t>{0x331, 0x3F}));
  EXPECT_EQ(pic.Mask(), 0x00);
  EXPECT_EQ(bus.In(0x21), 0x00);
  Recorder later(0x42);  // a device mapped later over a port answers it
  bus.Map(0x331, 1, later);
  EXPECT_EQ(bus.In(0x331), 0x42);
  // The later mapping took over one port; its neighbour still belongs to the first device.
  EXPECT_EQ(bus.In(0x330), 0x80);
}

}  // namespace
}  // namespace hv::pc

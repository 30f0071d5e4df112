// A small host for the software MPU-401 in tests: a virtual clock, a real interrupt
// controller and port bus, a recording MIDI sink, and a driver that talks to the interface as
// the program does (commands wait for their acknowledge, the interrupt side answers track
// requests from streams, counts clock-to-host bytes and stores timed input).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/devices/io_bus.h"
#include "platform/devices/pic.h"
#include "platform/midi/midi_sink.h"
#include "platform/midi/mpu401.h"

namespace hv::pc::test {

struct Sent {
  int64_t timeUs;
  std::vector<uint8_t> bytes;
  bool operator==(const Sent&) const = default;
};

inline std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%s%02X", s.empty() ? "" : " ", b);
    s += buf;
  }
  return s;
}

inline void PrintTo(const Sent& s, std::ostream* os) {
  *os << s.timeUs << ": " << Hex(s.bytes);
}

class RecordingSink final : public MidiSink {
 public:
  void Send(int64_t timeUs, std::span<const uint8_t> message) override {
    sent.push_back({timeUs, std::vector<uint8_t>(message.begin(), message.end())});
    live.push_back(false);
  }
  void SendLive(int64_t timeUs, std::span<const uint8_t> message) override {
    Send(timeUs, message);
    live.back() = true;
  }
  std::vector<Sent> sent;
  std::vector<bool> live;  // of each of `sent`: handed on as played live
};

// One record of a track stream as the program keeps it: timing, status, data 1, data 2.
struct Record {
  uint8_t timing;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

// One entry of the program's input ring.
struct InputEvent {
  uint8_t timing, status, data1, data2;
  bool operator==(const InputEvent&) const = default;
};

inline void PrintTo(const InputEvent& e, std::ostream* os) {
  *os << "{" << int(e.timing) << ", " << Hex({e.status, e.data1, e.data2}) << "}";
}

class MpuTestHost {
 public:
  static constexpr uint16_t kPort = 0x330;
  static constexpr int kIrq = 2;

  MpuTestHost() : mpu(clock, pic, kIrq, kPort, sink) {
    bus.Map(kPort, 2, mpu);
    bus.Map(Pic::kCommandPort, 2, pic);
  }

  uint8_t Status() { return bus.In(kPort + 1); }
  bool CanRead() { return (Status() & 0x80) == 0; }
  uint8_t ReadData() { return bus.In(kPort); }
  void WriteData(uint8_t b) { bus.Out(kPort, b); }

  // A command as the program sends it: the line masked until the acknowledge is read; other
  // bytes read meanwhile are lost (kept in `lostDuringCommand`).
  bool Command(uint8_t c) {
    const uint8_t mask = bus.In(Pic::kMaskPort);
    bus.Out(Pic::kMaskPort, static_cast<uint8_t>(mask | (1u << kIrq)));
    bus.Out(kPort + 1, c);
    bool acked = false;
    for (int empty = 0, other = 0; empty < 16384 && other < 6;) {
      if (!CanRead()) {
        ++empty;
        continue;
      }
      const uint8_t b = ReadData();
      if (b == 0xFE) {
        acked = true;
        break;
      }
      lostDuringCommand.push_back(b);
      ++other;
    }
    bus.Out(Pic::kMaskPort, mask);
    return acked;
  }
  bool Command(uint8_t c, uint8_t data) {
    const bool acked = Command(c);
    WriteData(data);
    return acked;
  }
  void Immediate(std::vector<uint8_t> bytes, uint8_t command = 0xD6) {
    Command(command);
    for (uint8_t b : bytes) WriteData(b);
  }

  // The program's start-up of the interface: reset, timing bytes, 4/4, real-time affection off.
  void StartUp() {
    ASSERT_TRUE(Command(0xFF));
    Command(0x34);
    Command(0xE7, 240);
    Command(0xE4, 24);
    Command(0xE6, 4);
    Command(0x90);
  }
  void StartPlay(uint8_t mask, uint8_t tempo) {
    for (auto& p : position) p = 0;
    Command(0xEC, mask);
    Command(0xB8);
    Command(0xE0, tempo);
    Command(0x95);
    Command(0x0A);
  }

  // The interrupt side, as the machine calls it at a wait point.
  void Serve() {
    for (int guard = 0; guard < 100000; ++guard) {
      const std::optional<int> irq = pic.Pending();
      if (!irq) return;
      pic.Acknowledge(*irq);
      bus.Out(Pic::kCommandPort, 0x20);
      Handle(WaitByte());
    }
    ADD_FAILURE() << "the interrupt line never went down";
  }
  void RunTo(int64_t us) {
    clock.AdvanceTo(us);
    mpu.Run(clock.NowUs());
    Serve();
  }
  // Virtual time moves on through everything the interface does by itself up to `us`.
  void RunThrough(int64_t us) {
    RunTo(clock.NowUs());
    for (int guard = 0; guard < 1000000; ++guard) {
      const int64_t next = mpu.NextEventUs();
      if (next > us) break;
      RunTo(std::max(next, clock.NowUs()));
    }
    RunTo(us);
  }

  std::array<std::vector<Record>, 8> streams;
  std::array<size_t, 8> position{};
  std::vector<int> requests;  // track numbers 0..7 in the order asked for
  std::vector<int64_t> clockTimes;
  std::vector<int64_t> allEndTimes;
  std::vector<InputEvent> ring;
  std::vector<std::vector<uint8_t>> systemMessages;
  std::vector<uint8_t> lostDuringCommand;
  std::vector<uint8_t> otherBytes;
  uint8_t runningStatus = 0x90;
  int runningDataCount = 2;

  VirtualClock clock;
  Pic pic;
  RecordingSink sink;
  IoBus bus;
  Mpu401 mpu;

 private:
  static int DataBytes(uint8_t status) {
    static constexpr int kCount[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};
    return kCount[status >> 4];
  }
  uint8_t WaitByte() {
    for (int i = 0; i < 100000; ++i) {
      if (CanRead()) return ReadData();
    }
    ADD_FAILURE() << "no byte came";
    return 0;
  }
  void Handle(uint8_t b) {
    if (b < 0xF0) {
      InputEvent e{b, 0, 0, 0};
      const uint8_t s = WaitByte();
      if (s < 0x80) {
        e.status = runningStatus;
        e.data1 = s;
        if (runningDataCount == 2) e.data2 = WaitByte();
      } else if (s < 0xF0) {
        runningStatus = s;
        runningDataCount = DataBytes(s);
        e.status = s;
        e.data1 = WaitByte();
        if (runningDataCount == 2) e.data2 = WaitByte();
      } else {
        e.status = s;
      }
      ring.push_back(e);
    } else if (b <= 0xF7) {
      const int t = b & 7;
      requests.push_back(t);
      const std::vector<Record>& stream = streams[t];
      const Record r = position[t] < stream.size() ? stream[position[t]++] : Record{0, 0xFC};
      WriteData(r.timing);
      if (r.timing != 0xF8) {
        WriteData(r.status);
        const int n = DataBytes(r.status);
        if (n >= 1) WriteData(r.data1);
        if (n == 2) WriteData(r.data2);
      }
    } else if (b == 0xF8) {
      ring.push_back({0xF8, 0, 0, 0});
    } else if (b == 0xFC) {
      allEndTimes.push_back(clock.NowUs());
    } else if (b == 0xFD) {
      clockTimes.push_back(clock.NowUs());
    } else if (b == 0xFF) {
      std::vector<uint8_t> m{WaitByte()};
      if (m[0] == 0xF0) {
        while (m.back() != 0xF7) m.push_back(WaitByte());
      } else if (m[0] == 0xF2) {
        m.push_back(WaitByte());
        m.push_back(WaitByte());
      } else if (m[0] == 0xF3) {
        m.push_back(WaitByte());
      }
      systemMessages.push_back(m);
    } else {
      otherBytes.push_back(b);
    }
  }
};

}  // namespace hv::pc::test

// Program time. Every timed service of the machine (BIOS ticks, delays, the MIDI interface's
// clock, the MIDI log) reads one Clock, real or virtual.
#pragma once

#include <cstdint>

namespace hv::pc {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds of program time since the machine started.
  virtual int64_t NowUs() const = 0;
  virtual bool IsVirtual() const = 0;
};

// Wall-clock time (steady), starting at 0 when constructed.
class RealClock final : public Clock {
 public:
  RealClock();
  int64_t NowUs() const override;
  bool IsVirtual() const override { return false; }

 private:
  int64_t startNs_;
};

// Time that passes only when the machine moves it on: scripted runs are exactly repeatable.
class VirtualClock final : public Clock {
 public:
  int64_t NowUs() const override { return nowUs_; }
  bool IsVirtual() const override { return true; }
  void AdvanceTo(int64_t us) {
    if (us > nowUs_) nowUs_ = us;
  }
  void Advance(int64_t us) { AdvanceTo(nowUs_ + us); }

 private:
  int64_t nowUs_ = 0;
};

}  // namespace hv::pc

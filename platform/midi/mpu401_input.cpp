// MIDI IN of the software MPU-401: thru to MIDI OUT, and in data-in-stop mode to the host,
// each channel message after its timing byte (ticks since the last event passed on, 0xF8
// after 240 ticks without one), with running status; system messages behind 0xFF.
#include <algorithm>

#include "platform/midi/mpu401_impl.h"

namespace hv::pc {

namespace {
constexpr int64_t kQPerTick = 4;
constexpr int64_t kOverflowQ = 240 * kQPerTick;
}  // namespace

void Mpu401Impl::InputTimingOverflows(int64_t nowUs) {
  if (!InputToHost() || !timingBytes) return;
  while (UsOf(inputRefQ + kOverflowQ) <= nowUs) {
    EnqueueBytes(HostUnit::Kind::kInput, {0xF8});
    inputRefQ += kOverflowQ;
  }
}

void Mpu401Impl::MidiIn(std::span<const uint8_t> bytes) {
  const int64_t now = std::max(clock.NowUs(), targetUs);
  Advance(now);
  for (uint8_t b : bytes) {
    if (input.Feed(b)) InputMessage(input.Message(), now);
  }
}

void Mpu401Impl::InputMessage(std::span<const uint8_t> m, int64_t nowUs) {
  const uint8_t s = m[0];
  if (IsRealTimeByte(s)) {
    if (!realTimeAffection) return;
    if (s == 0xFA) StartPlay(nowUs, true);
    if (s == 0xFB) StartPlay(nowUs, false);
    if (s == 0xFC) StopPlay(nowUs);
    return;
  }
  if (IsChannelStatus(s)) {
    if (thru) Send(nowUs, m, false);
    if (!InputToHost()) return;
    std::vector<uint8_t> bytes;
    bytes.reserve(4);
    if (timingBytes) {
      InputTimingOverflows(nowUs);
      const int64_t ticks = std::clamp<int64_t>((QAt(nowUs) - inputRefQ) / kQPerTick, 0, 239);
      inputRefQ += ticks * kQPerTick;
      bytes.push_back(static_cast<uint8_t>(ticks));
    }
    if (s != hostRunning) {
      bytes.push_back(s);
      hostRunning = s;
    }
    bytes.insert(bytes.end(), m.begin() + 1, m.end());
    EnqueueBytes(HostUnit::Kind::kInput, std::move(bytes));
    return;
  }
  // System exclusive and the system common messages a host can skip over; the others (time
  // code quarter frames, undefined bytes) are not passed on.
  if (!InputToHost()) return;
  if (s == 0xF0 || s == 0xF2 || s == 0xF3 || s == 0xF6) {
    std::vector<uint8_t> bytes;
    bytes.reserve(m.size() + 1);
    bytes.push_back(0xFF);
    bytes.insert(bytes.end(), m.begin(), m.end());
    hostRunning = 0;
    EnqueueBytes(HostUnit::Kind::kInput, std::move(bytes));
  }
}

}  // namespace hv::pc

// Real-time playback timing of the software MPU-401: four tracks of dense music are played
// with the real clock, a host loop that sleeps until the interface's next event (as the
// machine's idle wait does) and an interrupt side that answers the track requests. For every
// message leaving MIDI OUT the bench compares the wall time of the Send() call with the time
// stamped on it (its tick's ideal time), and reports the spread and the CPU used.
//
//   bench_midi_timing [seconds]      (default 8; exits 1 when the 99th percentile >= 1 ms)
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/devices/io_bus.h"
#include "platform/devices/pic.h"
#include "platform/midi/midi_sink.h"
#include "platform/midi/mpu401.h"

using namespace hv::pc;

namespace {

constexpr uint16_t kPort = 0x330;
constexpr int kIrq = 2;

struct Record {
  uint8_t timing, status, data1, data2;
};

class TimingSink final : public MidiSink {
 public:
  explicit TimingSink(const Clock& clock) : clock_(clock) {}
  void Send(int64_t timeUs, std::span<const uint8_t>) override {
    lateUs.push_back(clock_.NowUs() - timeUs);
  }
  std::vector<int64_t> lateUs;

 private:
  const Clock& clock_;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Sixteenth notes (30 ticks) on four channels, each track offset a little, chords on the beat.
std::vector<Record> Track(int track, int seconds, int tempo) {
  std::vector<Record> r;
  const int ticks = seconds * tempo * 2;  // 120 ticks a beat
  const uint8_t status = static_cast<uint8_t>(0x90 + track);
  int pending = track * 3;  // ticks since this track's previous record
  for (int t = track * 3, i = 0; t + 30 < ticks; t += 30, ++i) {
    const uint8_t note = static_cast<uint8_t>(48 + track * 7 + (i * 5) % 12);
    r.push_back({static_cast<uint8_t>(pending), status, note, 90});
    r.push_back({20, status, note, 0});
    pending = 10;
  }
  r.push_back({10, 0xFC, 0, 0});
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
  const int tempo = 200;
  RealClock clock;
  Pic pic;
  IoBus bus;
  TimingSink sink(clock);
  Mpu401 mpu(clock, pic, kIrq, kPort, sink);
  bus.Map(kPort, 2, mpu);
  bus.Map(Pic::kCommandPort, 2, pic);
  bus.Out(Pic::kMaskPort, 0x00);

  std::array<std::vector<Record>, 4> streams;
  std::array<size_t, 4> pos{};
  for (int t = 0; t < 4; ++t) streams[t] = Track(t, seconds, tempo);

  auto command = [&](uint8_t c) {
    bus.Out(kPort + 1, c);
    for (int i = 0; i < 16384; ++i) {
      if ((bus.In(kPort + 1) & 0x80) == 0 && bus.In(kPort) == 0xFE) break;
    }
  };
  auto waitByte = [&] {
    while (bus.In(kPort + 1) & 0x80) {
    }
    return bus.In(kPort);
  };
  bool ended = false;
  auto serve = [&] {
    while (pic.Pending()) {
      pic.Acknowledge(kIrq);
      bus.Out(Pic::kCommandPort, 0x20);
      const uint8_t b = waitByte();
      if (b >= 0xF0 && b <= 0xF3) {
        const int t = b & 7;
        const Record r = pos[t] < streams[t].size() ? streams[t][pos[t]++] : Record{0, 0xFC, 0, 0};
        bus.Out(kPort, r.timing);
        bus.Out(kPort, r.status);
        if (r.status < 0xF0) {
          bus.Out(kPort, r.data1);
          bus.Out(kPort, r.data2);
        }
      } else if (b == 0xFC) {
        ended = true;
      }
    }
  };

  command(0xFF);
  command(0xEC);
  bus.Out(kPort, 0x0F);
  command(0xB8);
  command(0xE0);
  bus.Out(kPort, tempo);
  command(0x95);
  const double cpu0 = CpuSeconds();
  const int64_t wall0 = clock.NowUs();
  command(0x0A);
  int wakeups = 0;
  while (!ended) {
    mpu.Run(clock.NowUs());
    serve();
    const int64_t next = mpu.NextEventUs();
    if (next == INT64_MAX) continue;
    const int64_t wait = next - clock.NowUs();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    ++wakeups;
  }
  const double wall = double(clock.NowUs() - wall0) / 1e6;
  const double cpu = CpuSeconds() - cpu0;

  std::vector<int64_t> late = sink.lateUs;
  std::sort(late.begin(), late.end());
  auto pct = [&](double p) {
    return late.empty() ? 0 : late[std::min(late.size() - 1, size_t(p * double(late.size())))];
  };
  std::printf("midi timing: %zu messages in %.2f s (%d wake-ups), tempo %d, 4 tracks\n",
              late.size(), wall, wakeups, tempo);
  std::printf(
      "  Send() wall time after its stamp: p50 %lld us, p99 %lld us, max %lld us, min %lld us\n",
      static_cast<long long>(pct(0.50)), static_cast<long long>(pct(0.99)),
      static_cast<long long>(late.empty() ? 0 : late.back()),
      static_cast<long long>(late.empty() ? 0 : late.front()));
  std::printf("  CPU: %.3f s = %.2f%% of one core\n", cpu, 100.0 * cpu / wall);
  // Wake-ups come late when every core is busy: the machine's load goes with the result.
  double load = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  std::printf("  load average %.2f on %u cores\n", load, std::thread::hardware_concurrency());
  return hv::bench::Verdict(pct(0.99) < 1000,
                            "99% of MIDI OUT messages leave within 1 ms of their time");
}

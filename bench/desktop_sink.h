// The desktop benches' ear at the sound server: PulseAudio's null sink heard through its
// monitor, with the times sounds begin there.
#pragma once

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "desktop_support.h"

namespace hv::bench {

constexpr int kRate = 44100;
constexpr int kFragmentFrames = 64;
constexpr int kLoud = 64;  // a sample above this is sound

// Records the sink's monitor on a thread of its own and keeps the times of sound onsets.
class SinkListener {
 public:
  explicit SinkListener(const Desktop& desktop) {
    pa_sample_spec sample{};
    sample.format = PA_SAMPLE_S16LE;
    sample.rate = kRate;
    sample.channels = 2;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = kFragmentFrames * 4;
    const std::string server = "unix:" + desktop.RuntimeDir() + "/pulse/native";
    int error = 0;
    pa_ = pa_simple_new(server.c_str(), "hv-bench", PA_STREAM_RECORD, "bench_null.monitor", "sink",
                        &sample, nullptr, &attr, &error);
    if (!pa_) {
      std::printf("cannot record the sink: %s\n", pa_strerror(error));
      return;
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~SinkListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (pa_) pa_simple_free(pa_);
  }
  bool Ok() const { return pa_ != nullptr; }
  // The first onset at the sink after `afterMs` (steady clock), or -1 when none came by
  // `timeoutMs` later.
  double OnsetAfter(double afterMs, double timeoutMs) {
    const double end = afterMs + timeoutMs;
    while (SteadyMs() < end) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (double t : onsets_)
          if (t >= afterMs) return t;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }

 private:
  void Run() {
    int16_t buffer[kFragmentFrames * 2];
    bool sounding = false;
    int quietFrames = 0;
    while (!stop_) {
      int error = 0;
      if (pa_simple_read(pa_, buffer, sizeof buffer, &error) < 0) return;
      const double arrived = SteadyMs();
      for (int i = 0; i < kFragmentFrames; ++i) {
        const bool loud = std::abs(buffer[2 * i]) > kLoud || std::abs(buffer[2 * i + 1]) > kLoud;
        if (loud && !sounding) {
          std::lock_guard<std::mutex> lock(mutex_);
          onsets_.push_back(arrived - (kFragmentFrames - i) * 1000.0 / kRate);
        }
        if (loud) {
          sounding = true;
          quietFrames = 0;
        } else if (sounding && ++quietFrames > kRate / 20) {
          sounding = false;  // 50 ms of silence ends a sound
        }
      }
    }
  }

  pa_simple* pa_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<double> onsets_;
};

struct Figures {
  double median = -1, worst = -1;
  int heard = 0;
};

inline Figures Summarize(const std::vector<double>& latencies) {
  Figures f;
  f.heard = static_cast<int>(latencies.size());
  if (!latencies.empty()) {
    f.median = Median(latencies);
    f.worst = *std::max_element(latencies.begin(), latencies.end());
  }
  return f;
}

}  // namespace hv::bench

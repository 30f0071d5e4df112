// The desktop benches' ear at the sound server: PulseAudio's null sink heard through its
// monitor, with the times sounds begin there.
#pragma once

#include <pulse/error.h>
#include <pulse/pulseaudio.h>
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

// The number of playback streams on the sound server of `desktop` (the program's, when it
// plays), or -1 when the server cannot be asked.
inline int PlaybackStreams(const Desktop& desktop) {
  pa_mainloop* loop = pa_mainloop_new();
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "hv-bench-streams");
  const std::string server = "unix:" + desktop.RuntimeDir() + "/pulse/native";
  int count = -1;
  if (pa_context_connect(context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    pa_context_state_t state = PA_CONTEXT_CONNECTING;
    while (PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY) {
      if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
      state = pa_context_get_state(context);
    }
    if (state == PA_CONTEXT_READY) {
      struct Listing {
        int count = 0;
        bool done = false;
      } listing;
      pa_operation* op = pa_context_get_sink_input_info_list(
          context,
          [](pa_context*, const pa_sink_input_info* info, int eol, void* user) {
            auto* l = static_cast<Listing*>(user);
            if (eol)
              l->done = true;
            else if (info)
              ++l->count;
          },
          &listing);
      while (op && !listing.done && pa_mainloop_iterate(loop, 1, nullptr) >= 0) {
      }
      if (op) pa_operation_unref(op);
      if (listing.done) count = listing.count;
    }
  }
  pa_context_disconnect(context);
  pa_context_unref(context);
  pa_mainloop_free(loop);
  return count;
}

// Waits (up to `timeoutMs`) until the program has stopped its audio device in silence: no
// playback stream is left on the server.
inline bool WaitForStoppedDevice(const Desktop& desktop, int timeoutMs) {
  const double end = SteadyMs() + timeoutMs;
  while (SteadyMs() < end) {
    if (PlaybackStreams(desktop) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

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

// Sound within one buffer: a right click on the main screen's empty staff sounds the buzz at
// once; from the click leaving the bench (sent to the window through the X server) to its first
// sample at the sound server's sink: median under 6 ms and worst under 10 ms over 20 clicks,
// with the audio device closed in silence as the idle bench wants. The sink is PulseAudio's
// null sink, heard through its monitor with 64-frame fragments; a sample's time at the sink is
// taken as the arrival of its fragment less the frames after it. The clicks come 1.5 s apart,
// so each finds the device closed after its short silence and opens it again. Shown as well:
// the same with clicks 0.8 s apart (the device still open), and the key of an icon command
// (Arpegg: its 96 ms flash, then the buzz) to the sink, which must be under 100 ms.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "desktop_support.h"

namespace {

using namespace hv::bench;

constexpr int kRate = 44100;
constexpr int kFragmentFrames = 64;
constexpr int kLoud = 64;  // a sample above this is sound

// Records the sink's monitor on a thread of its own and keeps the times of sound onsets.
class SinkListener {
 public:
  explicit SinkListener(const Desktop& desktop) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kRate;
    spec.channels = 2;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = kFragmentFrames * 4;
    const std::string server = "unix:" + desktop.RuntimeDir() + "/pulse/native";
    int error = 0;
    pa_ = pa_simple_new(server.c_str(), "hv-bench", PA_STREAM_RECORD, "bench_null.monitor", "sink",
                        &spec, nullptr, &attr, &error);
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

// A right click at the centre of the staff area of `w`.
double RightClick(XClient& x, Window w) {
  Display* d = x.Dpy();
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  const int px = a.width * 300 / 640, py = a.height * 150 / 480;
  XWarpPointer(d, 0, w, 0, 0, 0, 0, px, py);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  double sent = 0;
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent ev{};
    ev.xbutton.type = type;
    ev.xbutton.display = d;
    ev.xbutton.window = w;
    ev.xbutton.root = DefaultRootWindow(d);
    ev.xbutton.time = CurrentTime;
    ev.xbutton.x = px;
    ev.xbutton.y = py;
    ev.xbutton.button = Button3;
    ev.xbutton.same_screen = True;
    if (type == ButtonRelease) ev.xbutton.state = Button3Mask;
    XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    XFlush(d);
    if (type == ButtonPress) sent = SteadyMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return sent;
}

// The key A: the Arpegg icon flashes (96 ms, the program's own) and then sounds the buzz.
double ArpeggKey(XClient& x, Window w) {
  return x.Key(w, XK_a);
}

struct Figures {
  double median = -1, worst = -1;
  int heard = 0;
};

Figures Clicks(SinkListener& sink, XClient& x, Window w, int count, int spacingMs,
               double (*act)(XClient&, Window) = RightClick) {
  std::vector<double> latencies;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(spacingMs));
    const double sent = act(x, w);
    const double onset = sink.OnsetAfter(sent - 1, 500);
    if (onset < 0) continue;
    latencies.push_back(onset - sent);
  }
  Figures f;
  f.heard = static_cast<int>(latencies.size());
  if (!latencies.empty()) {
    f.median = Median(latencies);
    f.worst = *std::max_element(latencies.begin(), latencies.end());
  }
  return f;
}

}  // namespace

int main() {
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  SinkListener sink(desktop);
  if (!sink.Ok()) return Verdict(false, "the sink can be heard");
  DesktopRun run(desktop);
  XClient x(desktop.DisplayName());
  const Window w = ToMainScreen(x);
  if (!w) return Verdict(false, "the program's window appears");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const Figures open = Clicks(sink, x, w, 10, 800);
  std::printf(
      "click to sink, device open (0.8 s apart): median %.2f ms, worst %.2f ms, %d of 10 "
      "heard\n",
      open.median, open.worst, open.heard);
  const Figures closed = Clicks(sink, x, w, 20, 1500);
  std::printf(
      "click to sink, device closed before each (1.5 s apart): median %.2f ms, worst "
      "%.2f ms, %d of 20 heard\n",
      closed.median, closed.worst, closed.heard);
  const Figures icon = Clicks(sink, x, w, 5, 1500, ArpeggKey);
  std::printf(
      "key A (Arpegg icon: flash, then the buzz) to sink: median %.1f ms, worst %.1f ms, "
      "%d of 5 heard\n",
      icon.median, icon.worst, icon.heard);
  const int click =
      Verdict(closed.heard == 20 && closed.median < 6 && closed.worst < 10,
              "click to first sample at the sink: median under 6 ms, worst under 10 ms");
  const int command = Verdict(icon.heard == 5 && icon.worst < 100,
                              "an icon command sounds within 100 ms of its key");
  return click | command;
}

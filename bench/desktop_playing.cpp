// Playing costs little: the program and the sound server (PulseAudio with a null sink) together
// under 4% of a core while music plays on the interface's schedule, for the title music at the
// start and for the questions of a practice launch (HiLo at level 1, five problems), and a note
// from a MIDI keyboard (JACK, through the interface's thru) still at the sink within 5 ms median
// and 8 ms worst while the title music plays.
// CPU time is each process's threads' time on a core (/proc/PID/task/*/schedstat), sampled
// every 10 ms; it is summed over the spans where the program's MIDI log (--midi-log) has a note
// sounding and divided by their length (program time is taken from the program's start, a few
// milliseconds early). The keyboard plays C8 on channel 16; its onset at the sink is the first
// 64-frame fragment of the monitor whose power at 4186 Hz (128 frames ending there) is 20 times
// the most of the 60 ms before the note was sent, taken at the fragment's middle (the music's
// own notes reach little of that band). The same notes are also timed with nothing playing.
// Earlier figures (the first round, one 2.9 ms stream for everything): the program 2.7% and
// the sound server 9.2% of a core while music plays, 12% together; the keyboard 2.7 to 2.8 ms
// median with nothing playing.
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>

#include "desktop_jack.h"
#include "desktop_sink.h"

namespace {

using namespace hv::bench;

// Both processes' CPU time, sampled on a thread of its own.
class CpuSampler {
 public:
  CpuSampler(pid_t program, pid_t server) : program_(program), server_(server) {
    thread_ = std::thread([this] {
      while (!stop_) {
        Sample s{SteadyMs(), RunNanoseconds(program_), RunNanoseconds(server_)};
        {
          std::lock_guard<std::mutex> lock(mutex_);
          samples_.push_back(s);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~CpuSampler() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // CPU seconds of each process between `fromMs` and `toMs` (steady clock), interpolated.
  std::pair<double, double> Between(double fromMs, double toMs) const {
    return {At(toMs, true) - At(fromMs, true), At(toMs, false) - At(fromMs, false)};
  }

 private:
  struct Sample {
    double ms, program, server;
  };
  double At(double ms, bool program) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (samples_.empty()) return 0;
    auto value = [&](const Sample& s) { return (program ? s.program : s.server) / 1e9; };
    if (ms <= samples_.front().ms) return value(samples_.front());
    for (size_t i = 1; i < samples_.size(); ++i) {
      if (samples_[i].ms < ms) continue;
      const Sample &a = samples_[i - 1], &b = samples_[i];
      const double f = (ms - a.ms) / std::max(1e-9, b.ms - a.ms);
      return value(a) + (value(b) - value(a)) * f;
    }
    return value(samples_.back());
  }

  pid_t program_, server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Sample> samples_;
};

struct Span {
  double fromMs, toMs;  // program time
};

// The spans of a MIDI log where a note of a channel other than `skipChannel` sounds, from
// `afterMs` of program time on.
std::vector<Span> SoundingSpans(const std::string& log, double afterMs, int skipChannel = -1) {
  std::ifstream in(log);
  std::string line;
  bool on[16][128] = {};
  int sounding = 0;
  std::vector<Span> spans;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double ms = 0;
    unsigned status = 0, key = 0, velocity = 0;
    if (!(fields >> ms >> std::hex >> status >> key >> velocity)) continue;
    const unsigned kind = status >> 4, ch = status & 15;
    if ((kind != 8 && kind != 9) || static_cast<int>(ch) == skipChannel || key > 127) continue;
    const bool noteOn = kind == 9 && velocity > 0;
    if (noteOn == on[ch][key]) continue;
    on[ch][key] = noteOn;
    if (noteOn && sounding++ == 0) spans.push_back({ms, -1});
    if (!noteOn && --sounding == 0) spans.back().toMs = ms;
  }
  std::vector<Span> after;
  for (const Span& s : spans)
    if (s.toMs > afterMs) after.push_back({std::max(s.fromMs, afterMs), s.toMs});
  return after;
}

struct Cost {
  double seconds = 0, program = 0, server = 0;  // percent of a core
};

Cost CostWhilePlaying(const CpuSampler& cpu, const std::vector<Span>& spans, double startMs) {
  Cost c;
  double programS = 0, serverS = 0;
  for (const Span& s : spans) {
    const auto [p, v] = cpu.Between(startMs + s.fromMs, startMs + s.toMs);
    programS += p;
    serverS += v;
    c.seconds += (s.toMs - s.fromMs) / 1000;
  }
  if (c.seconds > 0) {
    c.program = programS / c.seconds * 100;
    c.server = serverS / c.seconds * 100;
  }
  return c;
}

void PrintCost(const char* what, const Cost& c) {
  std::printf(
      "%s: program %.2f%% + sound server %.2f%% = %.2f%% of a core over %.1f s of notes "
      "sounding (before: 2.7%% + 9.2%% = 12%%)\n",
      what, c.program, c.server, c.program + c.server, c.seconds);
}

// A key with Alt held, sent to `w` as the X server sends it to the focused window.
void AltKey(XClient& x, Window w, KeySym sym) {
  Display* d = x.Dpy();
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  auto send = [&](int type, long mask, KeySym key, unsigned state) {
    XEvent ev{};
    ev.xkey.type = type;
    ev.xkey.display = d;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(d);
    ev.xkey.time = CurrentTime;
    ev.xkey.same_screen = True;
    ev.xkey.state = state;
    ev.xkey.keycode = XKeysymToKeycode(d, key);
    XSendEvent(d, w, True, mask, &ev);
    XFlush(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  };
  send(KeyPress, KeyPressMask, XK_Alt_L, 0);
  send(KeyPress, KeyPressMask, sym, Mod1Mask);
  send(KeyRelease, KeyReleaseMask, sym, Mod1Mask);
  send(KeyRelease, KeyReleaseMask, XK_Alt_L, Mod1Mask);
}

// The title music at the start, untouched.
Cost TitleMusic(const Desktop& desktop) {
  const std::string log = desktop.RuntimeDir() + "/title.log";
  DesktopRun run(desktop, {"--midi-log=" + log});
  CpuSampler cpu(run.Pid(), desktop.SoundServer());
  std::this_thread::sleep_for(std::chrono::seconds(14));
  cpu.Stop();
  return CostWhilePlaying(cpu, SoundingSpans(log, 0), run.StartMs());
}

// A practice launch's questions: HiLo at level 1, five problems, each confirmed unanswered.
Cost PracticeQuestions(const Desktop& desktop) {
  const std::string log = desktop.RuntimeDir() + "/practice.log";
  DesktopRun run(desktop, {"--practice=1", "--midi-log=" + log});
  XClient x(desktop.DisplayName());
  const Window w = ToMainScreen(x);
  if (!w) return {};
  std::this_thread::sleep_for(std::chrono::seconds(2));
  CpuSampler cpu(run.Pid(), desktop.SoundServer());
  const double launchMs = SteadyMs() - run.StartMs();
  AltKey(x, w, XK_a);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  x.Key(w, XK_Return);
  for (int problem = 0; problem < 5; ++problem) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    x.Key(w, XK_k);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    x.Key(w, XK_space);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  cpu.Stop();
  return CostWhilePlaying(cpu, SoundingSpans(log, launchMs), run.StartMs());
}

// The sink's monitor, its power at one frequency kept per 64-frame fragment.
class ToneListener {
 public:
  ToneListener(const Desktop& desktop, double hz) : hz_(hz) {
    pa_sample_spec sample{};
    sample.format = PA_SAMPLE_S16LE;
    sample.rate = kRate;
    sample.channels = 2;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = kFragmentFrames * 4;
    const std::string server = "unix:" + desktop.RuntimeDir() + "/pulse/native";
    int error = 0;
    pa_ = pa_simple_new(server.c_str(), "hv-bench", PA_STREAM_RECORD, "bench_null.monitor", "tone",
                        &sample, nullptr, &attr, &error);
    if (pa_) thread_ = std::thread([this] { Run(); });
  }
  ~ToneListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (pa_) pa_simple_free(pa_);
  }
  bool Ok() const { return pa_ != nullptr; }
  // The onset of the tone after `sentMs`, or -1 when none came within 500 ms.
  double OnsetAfter(double sentMs) {
    const double end = sentMs + 500;
    while (SteadyMs() < end + 50) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> lock(mutex_);
    double before = 0;
    for (const auto& [ms, power] : powers_)
      if (ms >= sentMs - 60 && ms < sentMs) before = std::max(before, power);
    const double threshold = std::max(20 * before, 1e3);
    for (const auto& [ms, power] : powers_) {
      const double middle = ms - kFragmentFrames / 2 * 1000.0 / kRate;
      if (ms > sentMs && ms < end && power > threshold) return std::max(middle, sentMs);
    }
    return -1;
  }

 private:
  void Run() {
    int16_t buffer[kFragmentFrames * 2];
    std::vector<double> window(2 * kFragmentFrames, 0.0);
    const double w = 2 * M_PI * hz_ / kRate, coefficient = 2 * std::cos(w);
    while (!stop_) {
      int error = 0;
      if (pa_simple_read(pa_, buffer, sizeof buffer, &error) < 0) return;
      const double arrived = SteadyMs();
      std::copy(window.begin() + kFragmentFrames, window.end(), window.begin());
      for (int i = 0; i < kFragmentFrames; ++i)
        window[kFragmentFrames + i] = (buffer[2 * i] + buffer[2 * i + 1]) / 2.0;
      double s1 = 0, s2 = 0;
      for (double v : window) {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      const double power = (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / window.size();
      std::lock_guard<std::mutex> lock(mutex_);
      powers_.emplace_back(arrived, power);
    }
  }

  double hz_;
  pa_simple* pa_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::pair<double, double>> powers_;
};

constexpr uint8_t kKeyboardOn = 0x9F;  // channel 16, which the title music does not use
constexpr uint8_t kHighC = 108;
constexpr double kHighCHz = 4186.01;

struct LiveFigures {
  Figures quiet, music;
  int musicSent = 0;
};

// Keyboard notes with nothing playing, then while the title music (Alt-U on the main screen)
// plays; only those sent while a note of the music sounds count for the second.
LiveFigures KeyboardNotes(const Desktop& desktop) {
  LiveFigures f;
  JackRig jack;
  ToneListener tone(desktop, kHighCHz);
  if (!jack.Ok() || !tone.Ok()) return f;
  const std::string log = desktop.RuntimeDir() + "/live.log";
  DesktopRun run(desktop, {"--midi-in=virtual", "--midi-log=" + log}, jack.Environment());
  XClient x(desktop.DisplayName());
  const Window w = ToMainScreen(x);
  if (!w || !jack.ConnectToProgram()) return f;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  auto play = [&](std::vector<double>& latencies, std::vector<double>* sentAt) {
    const double sent = jack.Keys().Play(kKeyboardOn, kHighC, 127);
    const double onset = sent < 0 ? -1 : tone.OnsetAfter(sent);
    jack.Keys().Play(kKeyboardOn, kHighC, 0);
    if (onset >= 0) {
      latencies.push_back(onset - sent);
      if (sentAt) sentAt->push_back(sent);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  };
  std::vector<double> quiet;
  for (int i = 0; i < 10; ++i) {
    WaitForStoppedDevice(desktop, 5000);
    play(quiet, nullptr);
  }
  f.quiet = Summarize(quiet);
  WaitForStoppedDevice(desktop, 5000);
  AltKey(x, w, XK_u);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<double> all, sentAt;
  for (int i = 0; i < 20; ++i) play(all, &sentAt);
  const std::vector<Span> music = SoundingSpans(log, 0, kKeyboardOn & 15);
  std::vector<double> during;
  for (size_t i = 0; i < all.size(); ++i) {
    const double programMs = sentAt[i] - run.StartMs();
    for (const Span& s : music)
      if (programMs > s.fromMs && programMs < s.toMs) {
        during.push_back(all[i]);
        break;
      }
  }
  f.music = Summarize(during);
  f.musicSent = 20;
  return f;
}

}  // namespace

int main() {
  if (!OnPath("jackd")) return Verdict(false, "jackd is installed (scripts/install-deps.sh)");
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  const Cost title = TitleMusic(desktop);
  PrintCost("title music", title);
  const Cost practice = PracticeQuestions(desktop);
  PrintCost("practice launch (HiLo, five questions)", practice);
  const LiveFigures live = KeyboardNotes(desktop);
  std::printf(
      "MIDI keyboard to sink, nothing playing: median %.2f ms, worst %.2f ms, %d of 10 heard "
      "(before: 2.7 to 2.8 ms)\n",
      live.quiet.median, live.quiet.worst, live.quiet.heard);
  std::printf(
      "MIDI keyboard to sink while the title music plays: median %.2f ms, worst %.2f ms, %d of "
      "%d heard while a note of the music sounded\n",
      live.music.median, live.music.worst, live.music.heard, live.musicSent);
  const int cost =
      Verdict(title.seconds > 1 && practice.seconds > 1 && title.program + title.server < 4 &&
                  practice.program + practice.server < 4,
              "music playing costs under 4% of a core, program and sound server");
  const int note = Verdict(live.music.heard >= 10 && live.music.median < 5 && live.music.worst < 8,
                           "a keyboard note while music plays reaches the sink within 5 ms "
                           "median, 8 ms worst");
  return cost | note;
}

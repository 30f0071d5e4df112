// Shared by the desktop benchmarks: the program as a user runs it, in a real window on an X
// server of the bench's own (Xvfb) with a PulseAudio server of its own playing into a null
// sink, and the default SoundFont. Xlib stays in this header's functions; include it last.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "tests/support/x_windows.h"

namespace hv::bench {

inline double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline bool OnPath(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// StartQuiet with the program and its arguments in one list and the environment as NAME=VALUE.
inline pid_t SpawnQuiet(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> vars;
  for (const std::string& e : env) {
    const size_t eq = e.find('=');
    vars.emplace_back(e.substr(0, eq), eq == std::string::npos ? "" : e.substr(eq + 1));
  }
  return StartQuiet(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), dir, vars);
}

inline void StopChild(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Xvfb and a PulseAudio server with a null sink, each of the bench's own.
class Desktop {
 public:
  Desktop() {
    char dir[] = "/tmp/hv-bench-desktop-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    chmod(dir, 0700);
    if (!OnPath("Xvfb") || !OnPath("pulseaudio")) {
      std::printf("the desktop benches need Xvfb and pulseaudio (scripts/install-deps.sh)\n");
      return;
    }
    for (int n = 120; n < 200 && display_.empty(); ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (access(socket.c_str(), F_OK) == 0) continue;
      const std::string name = ":" + std::to_string(n);
      xvfb_ = SpawnQuiet({"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, "");
      for (int i = 0; i < 200 && access(socket.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (access(socket.c_str(), F_OK) == 0) {
        display_ = name;
      } else {
        StopChild(xvfb_);
      }
    }
    pulse_ = SpawnQuiet({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                         "--disallow-exit", "-L", "module-null-sink sink_name=bench_null", "-L",
                         "module-native-protocol-unix auth-anonymous=1"},
                        {"XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_}, dir_);
    const std::string socket = dir_ + "/pulse/native";
    for (int i = 0; i < 250 && access(socket.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pulseUp_ = access(socket.c_str(), F_OK) == 0;
    if (!pulseUp_) StopChild(pulse_);
  }
  ~Desktop() {
    StopChild(pulse_);
    StopChild(xvfb_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool Up() const { return !display_.empty() && pulseUp_; }
  const std::string& DisplayName() const { return display_; }
  const std::string& RuntimeDir() const { return dir_; }
  pid_t SoundServer() const { return pulse_; }
  // What a program needs to find this desktop.
  std::vector<std::string> Environment() const {
    return {"DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + dir_,
            "PULSE_SERVER=unix:" + dir_ + "/pulse/native", "SDL_AUDIODRIVER=pulseaudio"};
  }

 private:
  std::string dir_;
  std::string display_;
  pid_t xvfb_ = -1;
  pid_t pulse_ = -1;
  bool pulseUp_ = false;
};

// The real program in a set-up folder of its own, as a user starts it (no options: its
// default SoundFont, the built-in synthesizer on the sound server, the MIDI input it finds).
class DesktopRun {
 public:
  DesktopRun(const Desktop& desktop, const std::vector<std::string>& extraArgs = {},
             const std::vector<std::string>& extraEnv = {}) {
    char dir[] = "/tmp/hv-bench-run-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    WriteSetupFile(dir_);
    std::vector<std::string> argv = {BenchBinary()};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    startMs_ = SteadyMs();
    std::vector<std::string> env = desktop.Environment();
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    pid_ = SpawnQuiet(argv, env, dir_);
  }
  ~DesktopRun() {
    StopChild(pid_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  DesktopRun(const DesktopRun&) = delete;
  DesktopRun& operator=(const DesktopRun&) = delete;
  pid_t Pid() const { return pid_; }
  double StartMs() const { return startMs_; }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  double startMs_ = 0;
};

using test::FindNamedWindow;

// A connection to the bench's X server that finds the program's window and types into it.
class XClient {
 public:
  explicit XClient(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
  ~XClient() {
    if (d_) XCloseDisplay(d_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  Display* Dpy() const { return d_; }

  // Waits until the window named Harmovista is there and viewable; 0 when it never is.
  Window WaitForWindow(double timeoutMs) {
    const double end = SteadyMs() + timeoutMs;
    while (d_ && SteadyMs() < end) {
      const Window w = FindNamedWindow(d_, DefaultRootWindow(d_), "Harmovista");
      XWindowAttributes a{};
      if (w && XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }

  // A press and its release sent to `w` (type and event mask of each), 30 ms apart; `fill`
  // adds what the kind of event needs (its second argument is true for the press). Returns the
  // time the press left.
  double PressAndRelease(Window w, std::pair<int, long> press, std::pair<int, long> release,
                         const std::function<void(XEvent&, bool)>& fill) {
    double pressed = 0;
    for (const auto& [type, mask] : {press, release}) {
      XEvent ev{};
      // The members every input event has in the same place (XAnyEvent and the common part of
      // XKeyEvent and XButtonEvent).
      ev.xkey.type = type;
      ev.xkey.display = d_;
      ev.xkey.window = w;
      ev.xkey.root = DefaultRootWindow(d_);
      ev.xkey.time = CurrentTime;
      fill(ev, type == press.first);
      XSendEvent(d_, w, True, mask, &ev);
      XFlush(d_);
      if (type == press.first) pressed = SteadyMs();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return pressed;
  }

  // A key pressed and released in `w`, as the X server sends it to the focused window.
  // Returns the time the press left.
  double Key(Window w, KeySym sym) {
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    XSync(d_, False);
    return PressAndRelease(w, {KeyPress, KeyPressMask}, {KeyRelease, KeyReleaseMask},
                           [&](XEvent& ev, bool) {
                             ev.xkey.subwindow = 0;
                             ev.xkey.same_screen = True;
                             ev.xkey.keycode = XKeysymToKeycode(d_, sym);
                           });
  }

 private:
  Display* d_;
};

// Resident memory (kB) and thread names of a running process.
inline long ResidentKb(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  std::fclose(f);
  return kb;
}

// Nanoseconds all threads of a running process have run on a core (the scheduler's own count,
// finer than the clock ticks of /proc/PID/stat); negative once it has ended.
inline double RunNanoseconds(pid_t pid) {
  std::error_code ec;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::FILE* f = std::fopen((entry.path() / "schedstat").c_str(), "r");
    if (!f) continue;
    double ns = 0;
    if (std::fscanf(f, "%lf", &ns) == 1) {
      total += ns;
      any = true;
    }
    std::fclose(f);
  }
  return any ? total : -1;
}

inline std::vector<std::string> ThreadNames(pid_t pid) {
  std::vector<std::string> names;
  std::error_code ec;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::FILE* f = std::fopen((entry.path() / "comm").c_str(), "r");
    if (!f) continue;
    char name[64] = {};
    if (std::fgets(name, sizeof name, f)) {
      std::string s(name);
      while (!s.empty() && s.back() == '\n') s.pop_back();
      names.push_back(s);
    }
    std::fclose(f);
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Starts the program on `desktop`, waits for its window and leaves the title screen for the
// main screen. Returns the window (0 when it never came).
inline Window ToMainScreen(XClient& x) {
  const Window w = x.WaitForWindow(10000);
  if (!w) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  x.Key(w, XK_Return);
  return w;
}

// The program in a desktop of the bench's own, brought to its main screen as the idle benches
// want it. `failure` names what did not come up (null when all did).
struct OnMainScreen {
  Desktop desktop;
  std::unique_ptr<DesktopRun> run;
  std::unique_ptr<XClient> x;
  Window window = 0;
  const char* failure = nullptr;

  OnMainScreen() {
    if (!desktop.Up()) {
      failure = "an X server and a sound server for the bench";
      return;
    }
    run = std::make_unique<DesktopRun>(desktop);
    x = std::make_unique<XClient>(desktop.DisplayName());
    window = ToMainScreen(*x);
    if (!window) failure = "the program's window appears";
  }
};

}  // namespace hv::bench

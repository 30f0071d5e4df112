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
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace hv::bench {

inline double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline bool OnPath(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline pid_t SpawnQuiet(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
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
    std::vector<std::string> argv = {HV_BINARY};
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

// Finds the top-level window named `name` under `w`.
inline Window FindNamedWindow(Display* d, Window w, const char* name) {
  char* wname = nullptr;
  if (XFetchName(d, w, &wname) && wname) {
    const bool same = std::string(wname) == name;
    XFree(wname);
    if (same) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = FindNamedWindow(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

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

  // A key pressed and released in `w`, as the X server sends it to the focused window.
  // Returns the time the press left.
  double Key(Window w, KeySym sym) {
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    XSync(d_, False);
    double pressed = 0;
    for (int type : {KeyPress, KeyRelease}) {
      XEvent ev{};
      ev.xkey.type = type;
      ev.xkey.display = d_;
      ev.xkey.window = w;
      ev.xkey.root = DefaultRootWindow(d_);
      ev.xkey.subwindow = 0;
      ev.xkey.time = CurrentTime;
      ev.xkey.same_screen = True;
      ev.xkey.keycode = XKeysymToKeycode(d_, sym);
      XSendEvent(d_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
      XFlush(d_);
      if (type == KeyPress) pressed = SteadyMs();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return pressed;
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

}  // namespace hv::bench

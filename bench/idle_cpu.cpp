// Idle cost: a program sitting in its polling loop in real time must cost under 2% of a core.
// Measures an in-process polling loop (key test and both mouse buttons, as the main loop asks)
// and the real binary left waiting for input, headless and in a window on Xvfb.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench_support.h"
#include "platform/host/machine.h"
#include "platform/pc.h"

namespace {

double CpuSeconds(const rusage& u) {
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
         u.ru_stime.tv_usec / 1e6;
}

double InProcessLoop(double seconds) {
  hv::pc::HostOptions o;
  o.headless = true;
  o.midiOut = "none";
  o.midiIn = "none";
  hv::pc::Machine machine(o);
  hv::pc::BindMachine(&machine);
  int driver = 0, mode = 0;
  hv::pc::Gfx().InitGraph(driver, mode, "");
  hv::pc::MouseRegs reset;
  hv::pc::Int33(reset);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  long passes = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
         seconds) {
    if (hv::pc::KeyPressed()) hv::pc::ReadKey();
    for (uint16_t button = 0; button < 2; ++button) {
      hv::pc::MouseRegs r;
      r.ax = 5;
      r.bx = button;
      hv::pc::Int33(r);
    }
    ++passes;
  }
  getrusage(RUSAGE_SELF, &after);
  hv::pc::BindMachine(nullptr);
  const double share = (CpuSeconds(after) - CpuSeconds(before)) / seconds;
  std::printf("in-process polling loop: %.2f%% of a core (%ld passes in %.0f s)\n", share * 100,
              passes, seconds);
  return share;
}

// The real binary waiting for its first input (the title screen waits for a key), headless or,
// with `display`, in a window on that X server.
double BinaryWaiting(double seconds, const std::string& display) {
  char dir[] = "/tmp/hv-bench-idle-XXXXXX";
  if (!mkdtemp(dir)) return 1.0;
  hv::bench::WriteSetupFile(dir);
  const pid_t pid =
      display.empty()
          ? hv::bench::StartProgram(dir, {"--headless", "--midi-out=none", "--midi-in=none"})
          : hv::bench::StartProgram(dir, {"--midi-out=none", "--midi-in=none", "--scale=1"},
                                    {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}});
  // Start-up (the title and its music) is not idle: measure from four seconds in.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const double t0 = hv::bench::ProcessCpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double t1 = hv::bench::ProcessCpuSeconds(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string cleanup = std::string("rm -rf ") + dir;
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir);
  if (t0 < 0 || t1 < 0) {
    std::printf("the program ended before it could be measured\n");
    return 1.0;
  }
  const double share = (t1 - t0) / seconds;
  std::printf("harmovista waiting for input (%s): %.2f%% of a core over %.0f s\n",
              display.empty() ? "headless" : "in a window", share * 100, seconds);
  return share;
}

// An X server of its own for the window measurement; -1 when none can start.
pid_t StartXvfb(std::string& display) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return -1;
  for (int n = 150; n < 200; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(socket.c_str(), F_OK) == 0) continue;
    const std::string name = ":" + std::to_string(n);
    const pid_t pid =
        hv::bench::StartQuiet("Xvfb", {name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (access(socket.c_str(), F_OK) == 0) {
      display = name;
      return pid;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return -1;
}

}  // namespace

int main() {
  const double a = InProcessLoop(3.0);
  const double b = BinaryWaiting(3.0, "");
  double c = 0;
  std::string display;
  const pid_t xvfb = StartXvfb(display);
  if (xvfb > 0) {
    c = BinaryWaiting(3.0, display);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  } else {
    std::printf("no Xvfb: the window is not measured\n");
  }
  return hv::bench::Verdict(a < 0.02 && b < 0.02 && c < 0.02, "idle costs under 2% of a core");
}

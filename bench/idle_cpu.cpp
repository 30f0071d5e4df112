// Idle cost: a program sitting in its polling loop in real time must cost under 2% of a core.
// Measures an in-process polling loop (key test and both mouse buttons, as the main loop asks)
// and the real binary left at its own main loop.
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

double BinaryAtItsMainLoop(double seconds) {
  char dir[] = "/tmp/hv-bench-idle-XXXXXX";
  if (!mkdtemp(dir)) return 1.0;
  const pid_t pid = fork();
  if (pid == 0) {
    // What the program writes (its text screen at the end) is not part of the measurement.
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    if (chdir(dir) != 0) _exit(126);
    execl(HV_BINARY, HV_BINARY, "--headless", "--midi-out=none", "--midi-in=none",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Start-up (title music and so on) is not idle: measure from one second in.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  char statPath[64];
  std::snprintf(statPath, sizeof statPath, "/proc/%d/stat", pid);
  auto ticks = [&]() {
    std::FILE* f = std::fopen(statPath, "r");
    if (!f) return -1L;
    long utime = 0, stime = 0;
    // Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
    int n = std::fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime,
                        &stime);
    std::fclose(f);
    return n == 2 ? utime + stime : -1L;
  };
  const long t0 = ticks();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const long t1 = ticks();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string cleanup = std::string("rm -rf ") + dir;
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir);
  if (t0 < 0 || t1 < 0) {
    std::printf("the program ended before it could be measured\n");
    return 1.0;
  }
  const double share = (t1 - t0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  std::printf("harmovista at its main loop: %.2f%% of a core over %.0f s\n", share * 100, seconds);
  return share;
}

}  // namespace

int main() {
  const double a = InProcessLoop(3.0);
  const double b = BinaryAtItsMainLoop(3.0);
  const bool ok = a < 0.02 && b < 0.02;
  std::printf("%s: idle cost must stay under 2%% of a core\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}

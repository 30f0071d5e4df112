// Script speed: 10 minutes of program time must pass in under 10 s of real time, for a program
// polling for input and for one waiting in delays.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "platform/host/machine.h"
#include "platform/pc.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A program polling for input for 10 minutes of program time with nothing due: time moves on
// in the fixed idle steps, the slowest case.
double InProcess() {
  hv::pc::HostOptions o;
  o.headless = true;
  o.midiOut = "none";
  o.midiIn = "none";
  o.virtualTime = true;
  hv::pc::Machine machine(o);
  hv::pc::BindMachine(&machine);
  const auto start = std::chrono::steady_clock::now();
  long passes = 0;
  while (machine.GetClock().NowUs() < 600LL * 1000 * 1000) {
    if (hv::pc::KeyPressed()) hv::pc::ReadKey();
    for (uint16_t button = 0; button < 2; ++button) {
      hv::pc::MouseRegs r;
      r.ax = 5;
      r.bx = button;
      hv::pc::Int33(r);
    }
    hv::pc::TickCount();
    ++passes;
  }
  const double s = Seconds(start);
  std::printf("in-process polling loop: %.0f s of program time in %.3f s (%ld passes)\n",
              machine.GetClock().NowUs() / 1e6, s, passes);
  hv::pc::BindMachine(nullptr);
  return s;
}

// The real program at its main screen for 10 minutes of program time, the script asking every
// 50 ms as the end-to-end tests do (it then runs on for the grace minute and ends with code 3).
double Binary(const std::string& dir) {
  hv::bench::WriteSetupFile(dir);
  const std::string script = dir + "/idle.txt";
  {
    std::ofstream out(script);
    out << "key SPACE\n";
    for (int i = 0; i < 600000 / 50; ++i) out << "wait 50\n";
    out << "screenshot end\n";
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = hv::bench::StartProgram(
      dir, {"--headless", "--midi-out=none", "--midi-in=none", "--script=" + script});
  int status = 0;
  waitpid(pid, &status, 0);
  const double s = Seconds(start);
  std::printf("harmovista, 11 minutes of program time: %.3f s (exit code %d)\n", s,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return s;
}

}  // namespace

int main() {
  char dir[] = "/tmp/hv-bench-script-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const double a = InProcess();
  const double b = Binary(dir);
  std::string cleanup = std::string("rm -rf ") + dir;
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir);
  return hv::bench::Verdict(a < 10.0 && b < 10.0, "10 minutes of program time take under 10 s");
}

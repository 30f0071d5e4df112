// Light: the program on its main screen after 10 s idle, in a real window with its audio on a
// sound server and the default SoundFont: under 50 MB resident (earlier: 54 to 57 MB with
// FluidR3) and at most 8 threads. Prints each thread's name and the SoundFont the program
// takes (its --list-midi-ports line for the built-in synthesizer).
#include "desktop_support.h"

int main() {
  using namespace hv::bench;
  OnMainScreen on;
  if (on.failure) return Verdict(false, on.failure);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const long kb = ResidentKb(on.run->Pid());
  const std::vector<std::string> names = ThreadNames(on.run->Pid());
  if (kb < 0 || names.empty()) return Verdict(false, "the program kept running");
  std::printf("resident memory after 10 s idle: %.1f MB\n", kb / 1024.0);
  std::printf("threads: %zu (", names.size());
  for (size_t i = 0; i < names.size(); ++i) std::printf("%s%s", i ? ", " : "", names[i].c_str());
  std::printf(")\n");
  const std::string listing = "'" + BenchBinary() + "' --list-midi-ports 2>/dev/null | head -1";
  if (std::FILE* p = popen(listing.c_str(), "r")) {
    char line[512] = {};
    if (std::fgets(line, sizeof line, p)) std::printf("%s", line);
    pclose(p);
  }
  const int memory = Verdict(kb < 50 * 1024, "under 50 MB resident after 10 s idle");
  const int threads = Verdict(names.size() <= 8, "at most 8 threads");
  return memory | threads;
}

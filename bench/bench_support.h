// Shared by the benchmarks: a working folder with a setup file, so that the real program comes
// straight to its main screen (no first-run screens).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "screen/graphics_setup.h"
#include "setup/data_files.h"
#include "setup/setup_defaults.h"
#include "state/setup_record.h"

namespace hv::bench {

inline void WriteSetupFile(const std::string& dir) {
  SetupRecord record;
  SetDefaultInstruments(record);
  SetDefaultInstrumentNames(record);
  for (int slot = 1; slot <= kColorSlots; ++slot) {
    record.ColorSlot(slot) = DEFAULT_COLOR_SCHEME[slot - 1];
  }
  record.Instrument(1).channel = 0;
  const std::vector<uint8_t> bytes = EncodeSetupFile(record);
  std::ofstream out(dir + "/Harmvst.Dat", std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The CPU time (user and system) a running process has used, in seconds; negative once it
// has ended.
inline double ProcessCpuSeconds(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  long utime = 0, stime = 0;
  // Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
  const int n =
      std::fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime);
  std::fclose(f);
  return n == 2 ? static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK))
                : -1;
}

// Prints the verdict line every benchmark ends with and gives its exit code.
inline int Verdict(bool ok, const char* target) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", target);
  return ok ? 0 : 1;
}

}  // namespace hv::bench

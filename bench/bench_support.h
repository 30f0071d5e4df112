// Shared by the benchmarks: a working folder with a setup file, so that the real program comes
// straight to its main screen (no first-run screens).
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include "screen/graphics_setup.h"
#include "setup/data_files.h"
#include "setup/setup_defaults.h"
#include "setup/setup_record.h"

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

// Prints the verdict line every benchmark ends with and gives its exit code.
inline int Verdict(bool ok, const char* target) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", target);
  return ok ? 0 : 1;
}

}  // namespace hv::bench

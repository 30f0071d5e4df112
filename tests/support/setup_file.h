// A setup file as the program's defaults have it with the instruments set up, so that the real
// program comes straight to its main screen (no first-run screens). Used by the end-to-end
// tests and the benchmarks.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "setup/data_files.h"
#include "setup/setup_defaults.h"
#include "state/screen_metrics.h"
#include "state/setup_record.h"

namespace hv::test {

// A setup record as the program's defaults have it, with the instruments set up.
inline SetupRecord SetUpInstruments() {
  SetupRecord record;
  SetDefaultInstruments(record);
  SetDefaultInstrumentNames(record);
  for (int slot = 1; slot <= kColorSlots; ++slot) {
    record.ColorSlot(slot) = DEFAULT_COLOR_SCHEME[slot - 1];
  }
  record.Instrument(1).channel = 0;
  return record;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Writes that setup file, Harmvst.Dat, into `dir`.
inline void WriteSetupFile(const std::string& dir) {
  WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(SetUpInstruments()));
}

}  // namespace hv::test

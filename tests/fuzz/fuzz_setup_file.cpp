// Fuzzes the setup-file reader: any bytes are read without a fault, and what is read writes
// back into a file that reads the same again.
#include <cstdlib>

#include "setup/data_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hv::SetupRecord record;
  if (!hv::DecodeSetupFile(std::span<const uint8_t>(data, size), record)) return 0;
  const std::vector<uint8_t> written = hv::EncodeSetupFile(record);
  if (written.size() != 275) std::abort();
  hv::SetupRecord again;
  if (!hv::DecodeSetupFile(written, again)) std::abort();
  if (hv::EncodeSetupFile(again) != written) std::abort();
  return 0;
}

// Fuzzes the student-file reader: any bytes (a name or a score of any claimed length) are read
// without writing past the record or the score, and what is read writes back into a file of
// 338 + n + 6 x entryCount bytes that reads the same again.
#include <cstdlib>

#include "setup/data_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hv::StudentImage image;
  if (!hv::DecodeStudentFile(std::span<const uint8_t>(data, size), image)) return 0;
  if (image.name.size() > 64 || image.entryCount < 0 || image.entryCount > 249) std::abort();
  const std::vector<uint8_t> written = hv::EncodeStudentFile(image);
  if (written.size() != 338 + image.name.size() + 6 * static_cast<size_t>(image.entryCount)) {
    std::abort();
  }
  hv::StudentImage again;
  if (!hv::DecodeStudentFile(written, again)) std::abort();
  if (hv::EncodeStudentFile(again) != written) std::abort();
  return 0;
}

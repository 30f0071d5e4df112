// The WAV file writer.
#include "platform/midi/wav_writer.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace hv::pc {

namespace {

// Appends the low 16 bits of v, low byte first on any host, and drops the higher bits: 0x1234 goes
// in as 34 12.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Copies four characters without a terminator, so tag must hold at least four.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// The largest data chunk a WAV file can describe.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  path_ = path;
  sampleRate_ = sampleRate;
  channels_ = channels;
  frames_ = 0;
  failed_ = false;
  // The length is not known yet, so this reserves the 44 header bytes with a data size of zero;
  // Close overwrites them.
  if (!WriteHeader(0)) {
    error = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

// Writes at the current file position, so Close must seek to the start first.
bool WavWriter::WriteHeader(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  PutTag(h, "RIFF");
  // This size counts what follows the field: 36 more header bytes plus the samples. kMaxDataBytes
  // keeps the sum within 32 bits.
  Put32(h, 36 + dataBytes);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, static_cast<uint32_t>(channels_));
  Put32(h, static_cast<uint32_t>(sampleRate_));
  // Bytes per second: 48000 Hz in stereo gives 192000, with 4 bytes per frame in the next field.
  Put32(h, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
  Put16(h, static_cast<uint32_t>(channels_ * 2));
  Put16(h, 16);
  PutTag(h, "data");
  Put32(h, dataBytes);
  return std::fwrite(h.data(), 1, h.size(), file_) == h.size();
}

// A failure is sticky: later calls do nothing until Open clears failed_.
void WavWriter::Write(const int16_t* samples, size_t frames) {
  if (file_ == nullptr || failed_ || frames == 0) return;
  const uint64_t bytes = static_cast<uint64_t>(frames) * channels_ * 2;
  // A block that would pass the limit is refused whole, not cut to fit.
  if ((frames_ * channels_ * 2) + bytes > kMaxDataBytes) {
    failed_ = true;
    log::Sayf("the WAV file %s is full; no more audio is written", path_.c_str());
    return;
  }
  // WAV samples are little-endian.
  static_assert(sizeof(int16_t) == 2);
  const size_t count = frames * static_cast<size_t>(channels_);
  size_t written = 0;
  if constexpr (std::endian::native == std::endian::little) {
    written = std::fwrite(samples, 2, count, file_);
  } else {
    std::vector<uint8_t> le(count * 2);
    for (size_t i = 0; i < count; ++i) {
      const auto v = static_cast<uint16_t>(samples[i]);
      le[2 * i] = static_cast<uint8_t>(v);
      le[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    written = std::fwrite(le.data(), 2, count, file_);
  }
  if (written != count) {
    failed_ = true;
    log::Sayf("cannot write the WAV file %s: %s", path_.c_str(), std::strerror(errno));
    return;
  }
  // Counts only fully written blocks, so the final header leaves out a partial one.
  frames_ += frames;
}

// Returns false after an earlier failed write too, even when the header is completed here.
bool WavWriter::Close() {
  if (file_ == nullptr) return true;
  const uint64_t dataBytes = frames_ * channels_ * 2;
  bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && WriteHeader(static_cast<uint32_t>(dataBytes));
  // fclose comes first in the condition so that the file is closed even if the header failed.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (!ok) {
    log::Sayf("cannot complete the WAV file %s", path_.c_str());
  }
  return ok && !failed_;
}

}  // namespace hv::pc

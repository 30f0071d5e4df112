// WAV files and raw 16-bit recordings as the tests read them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hv::test {

// Loads sound files whole and measures them. ReadWav and ReadRawSamples take their bytes from
// ReadBytes and join them with Le16 into signed samples. Rms and FirstSound then scan a Wav's
// interleaved samples, using its channel count to convert between samples and frames.
struct Wav {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  uint32_t riffSize = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// The top byte is widened before its shift, as 128 or more moved up 24 bits would not fit a signed
// int.
inline uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// A file that cannot be opened gives an empty vector, which fails ReadWav's size check.
inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), {});
}

inline Wav ReadWav(const std::string& path) {
  const std::vector<unsigned char> b = ReadBytes(path);
  Wav w;
  // Fields are read at fixed offsets, so the data chunk's name must stand at byte 36.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0 || std::memcmp(b.data() + 36, "data", 4) != 0) {
    ADD_FAILURE() << "not a plain WAV file: " << path;
    return w;
  }
  w.riffSize = Le32(b.data() + 4);
  w.channels = Le16(b.data() + 22);
  w.rate = static_cast<int>(Le32(b.data() + 24));
  w.bits = Le16(b.data() + 34);
  const uint32_t dataBytes = Le32(b.data() + 40);
  EXPECT_EQ(dataBytes, b.size() - 44) << "the data size was filled in";
  EXPECT_EQ(w.riffSize, b.size() - 8);
  w.samples.resize(dataBytes / 2);
  for (size_t i = 0; i < w.samples.size(); ++i) {
    w.samples[i] = static_cast<int16_t>(Le16(b.data() + 44 + 2 * i));
  }
  return w;
}

// Covers all channels together. Times become whole frames first: 0.5 s at 44100 Hz stereo starts
// at sample 44100. An end past the recording is cut; an empty span gives 0.
inline double Rms(const Wav& w, double fromS, double toS) {
  const size_t a = static_cast<size_t>(fromS * w.rate) * w.channels;
  const size_t z = std::min(w.samples.size(), static_cast<size_t>(toS * w.rate) * w.channels);
  double sum = 0;
  for (size_t i = a; i < z; ++i) sum += double(w.samples[i]) * w.samples[i];
  return z > a ? std::sqrt(sum / double(z - a)) : 0;
}

// Returns a frame: stereo sample 5 gives 2. SIZE_MAX means no nonzero sample.
inline size_t FirstSound(const Wav& w) {
  for (size_t i = 0; i < w.samples.size(); ++i) {
    if (w.samples[i] != 0) return i / w.channels;
  }
  return SIZE_MAX;
}

// The samples of a raw 16-bit little-endian recording (interleaved as recorded).
inline std::vector<int16_t> ReadRawSamples(const std::string& path) {
  const std::vector<unsigned char> b = ReadBytes(path);
  // An odd last byte is dropped: 7 bytes give 3 samples.
  std::vector<int16_t> samples(b.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(Le16(b.data() + 2 * i));
  return samples;
}

}  // namespace hv::test

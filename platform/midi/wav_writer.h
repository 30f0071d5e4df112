// A 16-bit PCM WAV file written as it grows; the header's sizes are filled in on Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace hv::pc {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { Close(); }

  // False (with `error` set) when the file cannot be created.
  bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Interleaved samples, `frames` frames of `channels` samples. A write error closes the file
  // (what was written stays a valid WAV file) and is reported once on standard error.
  void Write(const int16_t* samples, size_t frames);
  // Fills in the sizes and closes the file. False when the file could not be completed.
  bool Close();
  uint64_t FramesWritten() const { return frames_; }

 private:
  bool WriteHeader(uint32_t dataBytes);
  std::FILE* file_ = nullptr;
  std::string path_;
  int channels_ = 2;
  int sampleRate_ = 44100;
  uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace hv::pc

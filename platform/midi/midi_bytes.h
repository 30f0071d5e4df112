// MIDI byte-stream helpers shared by the interface and the outputs: message lengths and a
// parser that turns a byte stream (running status, system exclusive, real-time bytes between
// the bytes of a message) into complete messages.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hv::pc {

// Data bytes that follow a status byte (0 for a system exclusive start, whose end is 0xF7).
constexpr int MidiDataBytes(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    const int kind = status >> 4;
    return (kind == 0xC || kind == 0xD) ? 1 : 2;
  }
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 1;
    case 0xF2:
      return 2;
    default:
      return 0;
  }
}

constexpr bool IsRealTimeByte(uint8_t b) {
  return b >= 0xF8;
}
constexpr bool IsChannelStatus(uint8_t b) {
  return b >= 0x80 && b < 0xF0;
}

class MidiStreamParser {
 public:
  // Longest system exclusive message kept; longer ones are dropped whole.
  static constexpr size_t kMaxSysEx = 4096;

  // Takes one byte; true when Message() holds a complete message (status byte first, running
  // status expanded). A real-time byte is a message of its own and leaves a message that is
  // being assembled untouched.
  bool Feed(uint8_t b);
  std::span<const uint8_t> Message() const { return done_; }
  // Forgets the running status and any partial message.
  void Reset();
  // Forgets a partial message; the running status stays.
  void ClearPartial() {
    partial_.clear();
    sysEx_ = false;
  }
  uint8_t RunningStatus() const { return running_; }

 private:
  std::vector<uint8_t> partial_;
  std::vector<uint8_t> done_;
  uint8_t running_ = 0;
  int need_ = 0;
  bool sysEx_ = false;
  bool sysExTooLong_ = false;
};

}  // namespace hv::pc

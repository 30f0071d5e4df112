// The BIOS keyboard buffer: characters, and 0 followed by a scan code for extended keys.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace hv::pc {

// Scan codes of the extended keys the program uses.
namespace scan {
constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
// Alt-letter scan code (0 for a character that is not a letter).
uint8_t AltLetter(char letter);
}  // namespace scan

// differs: keyboard-buffer-unlimited
class KeyBuffer {
 public:
  void PushChar(uint8_t ch);
  void PushExtended(uint8_t scanCode);  // two bytes: 0, scan code
  void PushBytes(const std::vector<uint8_t>& bytes);
  bool Waiting() const { return !bytes_.empty(); }
  uint8_t Read();  // 0 when empty (callers test Waiting first)
  void Clear() { bytes_.clear(); }

 private:
  std::deque<uint8_t> bytes_;
};

// The key bytes a script key name stands for: a single character, SPACE, ENTER, ESC, TAB,
// BACKSPACE, DEL, UP, DOWN, LEFT, RIGHT, F1..F10, ALT-A..ALT-Z, CTRL-A..CTRL-Z.
std::optional<std::vector<uint8_t>> KeyBytesFromName(std::string_view name);

}  // namespace hv::pc

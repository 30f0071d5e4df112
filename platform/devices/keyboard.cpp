// The BIOS keyboard buffer and the key names of scripts.
#include "platform/devices/keyboard.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/devices/text_screen.h"

namespace hv::pc {

namespace scan {

// Turns key names into the bytes a program reads from the keyboard, and queues such bytes first
// in, first out. A plain key is one byte; an extended key is a 0 followed by its scan code, so it
// takes two reads. KeyBytesFromName tries a single character first, then the fixed names, then the
// F, ALT- and CTRL- forms, and its result has the shape PushBytes appends. Letters without a scan
// code give 0 here, which the name lookup treats as an unknown key.
uint8_t AltLetter(char letter) {
  // Scan codes of the letter keys, A..Z, by their place on the keyboard.
  static constexpr std::array<uint8_t, 26> kCodes = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
  };
  int upper = std::toupper(static_cast<unsigned char>(letter));
  if (upper < 'A' || upper > 'Z') return 0;
  return kCodes[upper - 'A'];
}

}  // namespace scan

void KeyBuffer::PushChar(uint8_t ch) {
  bytes_.push_back(ch);
}

void KeyBuffer::PushExtended(uint8_t scanCode) {
  bytes_.push_back(0);
  bytes_.push_back(scanCode);
}

void KeyBuffer::PushBytes(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

// An empty buffer also gives 0, the same value as the first byte of an extended key, so the result
// alone does not tell the two apart.
uint8_t KeyBuffer::Read() {
  if (bytes_.empty()) return 0;
  uint8_t b = bytes_.front();
  bytes_.pop_front();
  return b;
}

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The one code point of a UTF-8 text, or -1 when it holds more or is malformed.
long SingleCodePoint(std::string_view s) {
  if (s.empty()) return -1;
  auto b0 = static_cast<unsigned char>(s[0]);
  size_t len = b0 < 0x80             ? 1
               : (b0 & 0xE0) == 0xC0 ? 2
               : (b0 & 0xF0) == 0xE0 ? 3
               : (b0 & 0xF8) == 0xF0 ? 4
                                     : 0;
  // The text must be exactly as long as its lead byte says, so a longer name that starts with an
  // accented letter is not taken for one character.
  if (len == 0 || s.size() != len) return -1;
  // The lead byte gives its low bits and each following byte adds six: C3 A9 becomes 3, then 3 *
  // 64 + 0x29 = 0xE9.
  long cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

struct NamedKey {
  const char* name;
  std::vector<uint8_t> bytes;
};

// The names must stay in upper case, because the lookup compares them with the upper-cased input.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = {
      {"SPACE", {32}},
      {"ENTER", {13}},
      {"ESC", {27}},
      {"TAB", {9}},
      {"BACKSPACE", {8}},
      {"DEL", {0, scan::kDel}},
      {"UP", {0, scan::kUp}},
      {"DOWN", {0, scan::kDown}},
      {"LEFT", {0, scan::kLeft}},
      {"RIGHT", {0, scan::kRight}},
      {"HOME", {0, scan::kHome}},
      {"END", {0, scan::kEnd}},
      {"PGUP", {0, scan::kPgUp}},
      {"PGDN", {0, scan::kPgDn}},
      {"INS", {0, scan::kIns}},
  };
  return keys;
}

}  // namespace

std::optional<std::vector<uint8_t>> KeyBytesFromName(std::string_view name) {
  // A single character stands for itself (a non-ASCII one by its place in the character set).
  if (name.size() == 1) return std::vector<uint8_t>{static_cast<uint8_t>(name[0])};
  // Both -1 and plain ASCII values fail this test and go on to the name lookup.
  if (long cp = SingleCodePoint(name); cp > 0x7F) {
    uint8_t ch = UnicodeToCp437(static_cast<char32_t>(cp));
    if (ch == 0) return std::nullopt;
    return std::vector<uint8_t>{ch};
  }

  std::string upper = Upper(name);
  for (const NamedKey& key : NamedKeys()) {
    if (upper == key.name) return key.bytes;
  }
  if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < upper.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(upper[i]))) return std::nullopt;
      n = n * 10 + (upper[i] - '0');
    }
    // Only F1 to F10 are accepted, without a leading zero, so F01 is refused. The scan codes run
    // on from F1: F10 gives kF1 + 9.
    if (upper[1] == '0' || n < 1 || n > 10) return std::nullopt;
    return std::vector<uint8_t>{0, static_cast<uint8_t>(scan::kF1 + n - 1)};
  }
  if (upper.size() == 5 && upper.compare(0, 4, "ALT-") == 0) {
    uint8_t code = scan::AltLetter(upper[4]);
    if (code == 0) return std::nullopt;
    return std::vector<uint8_t>{0, code};
  }
  if (upper.size() == 6 && upper.compare(0, 5, "CTRL-") == 0 && upper[5] >= 'A' &&
      upper[5] <= 'Z') {
    // Control codes count from A = 1, so CTRL-C gives 3 and CTRL-M gives 13, the same byte as
    // ENTER.
    return std::vector<uint8_t>{static_cast<uint8_t>(upper[5] - 'A' + 1)};
  }
  return std::nullopt;
}

}  // namespace hv::pc

// The key buffer and the key names of scripts.
#include "platform/devices/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::pc {
namespace {

using Bytes = std::vector<uint8_t>;

// A plain character waits as one byte, an extended key as two: 0, then its scan code, so F1 comes
// out as 0, 0x3B. An empty buffer also reads as 0, so the drain loop must ask Waiting() and cannot
// stop at a 0 byte.
TEST(KeyBuffer, DeliversCharactersAndExtendedKeysInOrder) {
  KeyBuffer keys;
  EXPECT_FALSE(keys.Waiting());
  EXPECT_EQ(keys.Read(), 0);
  keys.PushChar('a');
  keys.PushExtended(scan::kF1);
  keys.PushBytes({'2', 13});
  EXPECT_TRUE(keys.Waiting());
  Bytes got;
  while (keys.Waiting()) got.push_back(keys.Read());
  EXPECT_EQ(got, (Bytes{'a', 0, 0x3B, '2', 13}));
  keys.PushChar('x');
  keys.Clear();
  EXPECT_FALSE(keys.Waiting());
}

// Names longer than one character match in either case, while a single character keeps its own:
// "a" and "A" give different bytes. A CTRL letter gives its place in the alphabet, so CTRL-Z is
// 26. The last two names are UTF-8 and come out as one code page 437 byte each.
TEST(KeyNames, EveryNameTheScriptsUse) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"a", {'a'}},         {"A", {'A'}},        {"2", {'2'}},         {"+", {'+'}},
      {"-", {'-'}},         {"*", {'*'}},        {"$", {'$'}},         {"SPACE", {32}},
      {"ENTER", {13}},      {"ESC", {27}},       {"TAB", {9}},         {"BACKSPACE", {8}},
      {"DEL", {0, 0x53}},   {"UP", {0, 0x48}},   {"DOWN", {0, 0x50}},  {"LEFT", {0, 0x4B}},
      {"RIGHT", {0, 0x4D}}, {"HOME", {0, 0x47}}, {"END", {0, 0x4F}},   {"PGUP", {0, 0x49}},
      {"PGDN", {0, 0x51}},  {"INS", {0, 0x52}},  {"F1", {0, 0x3B}},    {"F2", {0, 0x3C}},
      {"F3", {0, 0x3D}},    {"F4", {0, 0x3E}},   {"F5", {0, 0x3F}},    {"F6", {0, 0x40}},
      {"F7", {0, 0x41}},    {"F8", {0, 0x42}},   {"F9", {0, 0x43}},    {"F10", {0, 0x44}},
      {"CTRL-A", {1}},      {"CTRL-C", {3}},     {"CTRL-Z", {26}},     {"enter", {13}},
      {"Esc", {27}},        {"f10", {0, 0x44}},  {"alt-f", {0, 0x21}}, {"ctrl-b", {2}},
      {"é", {0x82}},        {"½", {0xAB}},
  };
  for (const Case& c : cases) {
    auto bytes = KeyBytesFromName(c.name);
    ASSERT_TRUE(bytes.has_value()) << c.name;
    EXPECT_EQ(*bytes, c.bytes) << c.name;
  }
}

// Scan codes follow the rows of the keyboard, with gaps between the rows: P is 0x19, but A, which
// starts the next row, is 0x1E. One index reads both tables, so they must keep the same order.
TEST(KeyNames, AltLettersGiveTheirScanCodes) {
  const char* letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  const uint8_t codes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                           0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                           0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
  for (int i = 0; i < 26; ++i) {
    std::string name = std::string("ALT-") + letters[i];
    auto bytes = KeyBytesFromName(name);
    ASSERT_TRUE(bytes.has_value()) << name;
    EXPECT_EQ(*bytes, (Bytes{0, codes[i]})) << name;
    EXPECT_EQ(scan::AltLetter(letters[i]), codes[i]) << letters[i];
    // Adding 32 turns an ASCII capital into its small letter.
    EXPECT_EQ(scan::AltLetter(static_cast<char>(letters[i] + 32)), codes[i]) << letters[i];
  }
  EXPECT_EQ(scan::AltLetter('1'), 0);
}

// Near misses: a number past F10, a leading zero, a prefix without its letter, a known name with
// one letter too many, and a character that code page 437 lacks.
TEST(KeyNames, UnknownNamesAreRefused) {
  for (const char* name :
       {"", "F0", "F11", "F01", "ALT-1", "ALT-", "CTRL-1", "ENTERX", "UPP", "ab", "SHIFT-A", "€"}) {
    EXPECT_FALSE(KeyBytesFromName(name).has_value()) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace hv::pc

// The UTF-8 codec of the text screen's dumps, of script lines and of the window's text input.
#include "platform/devices/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hv::pc {
namespace {

std::string Encoded(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

TEST(Utf8, EncodesOneToFourBytes) {
  EXPECT_EQ(Encoded(U'A'), "A");
  EXPECT_EQ(Encoded(0x7F), "\x7F");
  EXPECT_EQ(Encoded(0xE9), "\xC3\xA9");  // é
  EXPECT_EQ(Encoded(0x7FF), "\xDF\xBF");
  EXPECT_EQ(Encoded(0x2500), "\xE2\x94\x80");  // ─
  EXPECT_EQ(Encoded(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(Encoded(0x1F3B5), "\xF0\x9F\x8E\xB5");  // a musical note
}

TEST(Utf8, DecodesWhatItEncodesAndAdvancesPastIt) {
  for (char32_t cp : {char32_t{0x41}, char32_t{0xE9}, char32_t{0x7FF}, char32_t{0x800},
                      char32_t{0x2665}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x1F3B5}}) {
    const std::string text = Encoded(cp) + "x";
    size_t i = 0;
    const std::optional<char32_t> decoded = NextCodePoint(text, i);
    ASSERT_TRUE(decoded.has_value()) << static_cast<uint32_t>(cp);
    EXPECT_EQ(*decoded, cp);
    EXPECT_EQ(i, text.size() - 1) << static_cast<uint32_t>(cp);
  }
}

TEST(Utf8, DecodesASequenceEndingTheText) {
  const std::string text = "a\xC3\xA9";
  size_t i = 1;
  EXPECT_EQ(NextCodePoint(text, i), std::optional<char32_t>(0xE9));
  EXPECT_EQ(i, 3u);
}

TEST(Utf8, RefusesMalformedSequencesAndStaysPut) {
  const std::vector<std::string> malformed = {
      "\x80",  // a continuation byte where a sequence starts
      std::string("\xBF") + "a",
      "\xF8\x80\x80\x80\x80",  // a byte that starts no sequence
      "\xC3",                  // cut short by the end of the text
      "\xE2\x94",
      std::string("\xC3") + "A",  // a wrong continuation byte
      std::string("\xF0\x9F\x8E") + "A",
  };
  for (const std::string& text : malformed) {
    size_t i = 0;
    EXPECT_EQ(NextCodePoint(text, i), std::nullopt) << text.size();
    EXPECT_EQ(i, 0u);
  }
}

}  // namespace
}  // namespace hv::pc

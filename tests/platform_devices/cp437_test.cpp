// The screen's character set and the text dumps.
#include <gtest/gtest.h>

#include <string>

#include "platform/devices/text_screen.h"

namespace hv::pc {
namespace {

// Checks the mapping between the screen's 8-bit characters and Unicode in both directions, then
// the dumps that show a text screen as Unicode lines, and last the parsing of typed integers. The
// tests fill the screen through GotoXY and Write, which count from 1, or through Poke, which takes
// a byte offset from 0. The dumps are compared as whole strings, so blanks and line ends count.
TEST(Cp437, TableSamples) {
  struct Case {
    uint8_t ch;
    char32_t cp;
  };
  const Case cases[] = {
      {0x01, 0x263A}, {0x03, 0x2665}, {0x0D, 0x266A}, {0x10, 0x25BA}, {0x1B, 0x2190},
      {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7},
      {0x81, 0x00FC}, {0x9E, 0x20A7}, {0x9F, 0x0192}, {0xA9, 0x2310}, {0xB0, 0x2591},
      {0xB3, 0x2502}, {0xBF, 0x2510}, {0xC0, 0x2514}, {0xC4, 0x2500}, {0xC9, 0x2554},
      {0xCD, 0x2550}, {0xD9, 0x2518}, {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDC, 0x2584},
      {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xF8, 0x00B0}, {0xFA, 0x00B7},
      {0xFD, 0x00B2}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.ch), c.cp) << std::hex << int(c.ch);
    EXPECT_EQ(UnicodeToCp437(c.cp), c.ch) << std::hex << int(c.ch);
  }
}

TEST(Cp437, EveryCharacterRoundTripsAndTheTableHasNoDuplicates) {
  // Starts at 1 because 0 is also the answer for "no such character". If two codes shared a code
  // point, the way back could return only one of them and the other would fail here.
  for (int ch = 1; ch < 256; ++ch) {
    char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(ch));
    ASSERT_NE(cp, 0u) << ch;
    ASSERT_EQ(UnicodeToCp437(cp), ch) << std::hex << ch;
  }
  EXPECT_EQ(UnicodeToCp437(0x20AC), 0);  // the euro sign has no place
  EXPECT_EQ(UnicodeToCp437(0x4E00), 0);
  // Code 13 is thus reached from two code points: U+266A, which it is shown as, and the carriage
  // return itself.
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);  // control characters stand for themselves
}

TEST(Cp437, DumpShowsBoxDrawingAsUnicode) {
  TextScreen t(false);
  t.GotoXY(1, 1);
  t.Write("\xDA\xC4\xC4\xBF");
  t.GotoXY(1, 2);
  t.Write("\xB3\xB0\xDB\xB3");
  t.GotoXY(1, 3);
  t.Write("\xC0\xC4\xC4");
  // Offset 326 is row 3, column 4: two full rows of 160 bytes, then three cells of 2.
  t.Poke(2 * 160 + 3 * 2, 0xD9);  // the corner that must not scroll
  t.Poke(2 * 160 + 5 * 2, 0);     // NUL shows as a blank
  std::string dump = t.Dump();
  // Four drawn characters and 76 blanks make 80 columns. The padding is counted in characters, as
  // each box character takes three bytes in UTF-8.
  std::string blanks76(76, ' ');
  std::string expected =
      "┌──┐" + blanks76 + "\n" + "│░█│" + blanks76 + "\n" + "└──┘" + blanks76 + "\n";
  for (int row = 4; row <= 25; ++row) expected += std::string(80, ' ') + "\n";
  EXPECT_EQ(dump, expected);
}

TEST(Cp437, DumpTrimmedDropsTrailingBlanksAndEmptyRowsAtTheEnd) {
  TextScreen t(false);
  t.GotoXY(3, 2);
  t.Write("Thank you \x01");
  t.GotoXY(1, 4);
  t.Write("\xC9\xCD\xBB   ");
  // Rows 1 and 3 are empty but stay as bare line ends, since text follows them; the two leading
  // blanks stay too. The three blanks after the box and rows 5 to 25 go.
  EXPECT_EQ(t.DumpTrimmed(), "\n  Thank you ☺\n\n╔═╗\n");
  EXPECT_EQ(TextScreen(false).DumpTrimmed(), "");
}

TEST(ParseInteger, ConvertsLikeTheLineEditorDoes) {
  struct Case {
    const char* text;
    bool ok;
    long value;
  };
  // One sign at most, then decimal digits or "$" and hexadecimal ones, up to the end of the text.
  // The limits are those of a 64-bit long; the smallest is written as a subtraction because its
  // digits without the sign do not fit in a long.
  const Case cases[] = {
      {"$1F", true, 31},
      {"$330", true, 0x330},
      {"$331", true, 0x331},
      {"$ff", true, 255},
      {"12", true, 12},
      {"0", true, 0},
      {"007", true, 7},
      {"-5", true, -5},
      {"+9", true, 9},
      {"-$10", true, -16},
      {"1000", true, 1000},
      {"9223372036854775807", true, 9223372036854775807L},
      {"-9223372036854775808", true, -9223372036854775807L - 1},
      {"", false, 0},
      {"$", false, 0},
      {"-", false, 0},
      {"12a", false, 0},
      {"$G", false, 0},
      {"$1G", false, 0},
      {" 12", false, 0},
      {"12 ", false, 0},
      {"1 2", false, 0},
      {"0x1F", false, 0},
      {"--5", false, 0},
      {"9223372036854775808", false, 0},
      {"$10000000000000000", false, 0},
  };
  for (const Case& c : cases) {
    // A marker that no case yields, to show that a refused text leaves the caller's value alone.
    long value = 4242;
    EXPECT_EQ(ParseInteger(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 4242) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace hv::pc

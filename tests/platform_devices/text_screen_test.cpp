// The text screen: memory layout, attributes, windows, writing, clearing and scrolling.
#include "platform/devices/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::pc {
namespace {

// A row takes 160 bytes and a cell two, so column 6 of row 3 is at 2 * 160 + 5 * 2 = 330. These
// are screen positions, so an active window does not shift them as it shifts GotoXY.
char CharAt(const TextScreen& t, int col, int row) {  // 1-based screen cell
  return static_cast<char>(t.Peek(static_cast<uint16_t>((row - 1) * 160 + (col - 1) * 2)));
}
// The attribute is the odd byte, right after the character.
uint8_t AttrAt(const TextScreen& t, int col, int row) {
  return t.Peek(static_cast<uint16_t>((row - 1) * 160 + (col - 1) * 2 + 1));
}
// Both end columns are included.
std::string RowText(const TextScreen& t, int row, int col1, int col2) {
  std::string s;
  for (int c = col1; c <= col2; ++c) s.push_back(CharAt(t, c, row));
  return s;
}

TEST(TextScreen, StartsBlankInLightGreyWithTheCursorHome) {
  TextScreen t(false);
  for (int i = 0; i < TextScreen::kBytes; i += 2) {
    ASSERT_EQ(t.Memory()[i], ' ') << i;
    ASSERT_EQ(t.Memory()[i + 1], 7) << i;
  }
  EXPECT_EQ(t.TextAttr(), 7);
  EXPECT_EQ(t.WhereX(), 1);
  EXPECT_EQ(t.WhereY(), 1);
  // The constructor flag selects the segment: 0xB800 is that of the colour adapters, 0xB000 that
  // of the monochrome ones.
  EXPECT_EQ(t.Segment(), 0xB800);
  EXPECT_EQ(TextScreen(true).Segment(), 0xB000);
}

TEST(TextScreen, DirectCellWritesUseTwoBytesPerCellAndRowsOf160) {
  TextScreen t(false);
  // Lower right corner of a frame at column 80, row 25: byte offset ((25-1)*80 + 79)*2.
  t.Poke(3998, 217);
  t.Poke(3999, 0x1E);
  t.Poke(2 * 160 + 5 * 2, 'Q');  // row 3, column 6
  EXPECT_EQ(CharAt(t, 80, 25), static_cast<char>(217));
  EXPECT_EQ(AttrAt(t, 80, 25), 0x1E);
  EXPECT_EQ(CharAt(t, 6, 3), 'Q');
  // Nothing moved the cursor or scrolled.
  EXPECT_EQ(t.WhereX(), 1);
  EXPECT_EQ(CharAt(t, 1, 1), ' ');
  // Outside the 4000 bytes: reads 0xFF, writes go nowhere.
  t.Poke(4000, 'X');
  EXPECT_EQ(t.Peek(4000), 0xFF);
}

// The low four bits hold the foreground, the next three the background and the top bit blink.
// Colour 4 + 128 on 2 gives 0x04 + 0x80 + 0x20 = 0xA4. A background above 7 loses its high bit: 12
// becomes 4, so 9 on 12 gives 0x49 without blink.
TEST(TextScreen, ColoursCombineForegroundBlinkAndBackground) {
  struct Case {
    int fg, bg;
    uint8_t attr;
  };
  const Case cases[] = {
      {14, 1, 0x1E}, {15, 0, 0x0F}, {0, 7, 0x70}, {4 + 128, 2, 0xA4}, {9, 12, 0x49},
  };
  for (const Case& c : cases) {
    TextScreen t(false);
    t.TextBackground(c.bg);
    t.TextColor(c.fg);
    EXPECT_EQ(t.TextAttr(), c.attr) << c.fg << " on " << c.bg;
    // The order of the calls does not matter.
    TextScreen u(false);
    u.TextColor(c.fg);
    u.TextBackground(c.bg);
    EXPECT_EQ(u.TextAttr(), c.attr) << c.fg << " on " << c.bg;
  }
  TextScreen t(false);
  t.TextColor(14);
  t.TextBackground(1);
  t.Write("Hi");
  EXPECT_EQ(AttrAt(t, 1, 1), 0x1E);
  EXPECT_EQ(AttrAt(t, 2, 1), 0x1E);
  // The cell after the text keeps its old attribute: a colour change affects later writes, not
  // what is already on the screen.
  EXPECT_EQ(AttrAt(t, 3, 1), 0x07);
}

TEST(TextScreen, WriteAdvancesAndWriteLnEndsTheLine) {
  TextScreen t(false);
  t.GotoXY(10, 5);
  t.Write("abc");
  EXPECT_EQ(RowText(t, 5, 10, 12), "abc");
  EXPECT_EQ(t.WhereX(), 13);
  t.WriteLn("d");
  EXPECT_EQ(t.WhereX(), 1);
  EXPECT_EQ(t.WhereY(), 6);
  // The cursor goes to column 3, back to 2 and on to 3 again as Z replaces y.
  t.Write("xy\bZ");  // backspace moves left, the next character overwrites
  EXPECT_EQ(RowText(t, 6, 1, 3), "xZ ");
  t.Write("\a");  // the bell leaves the screen as it is
  EXPECT_EQ(t.WhereX(), 3);
}

TEST(TextScreen, ClrScrFillsTheWindowOnlyAndHomesTheCursor) {
  TextScreen t(false);
  for (int row = 1; row <= 25; ++row) {
    t.GotoXY(1, row);
    // The last row gets 79 characters, because writing the 80th would scroll the screen. That
    // leaves the lower right cell blank, and the check below skips it.
    t.Write(std::string(row == 25 ? 79 : 80, '#'));
  }
  t.Window(11, 6, 20, 8);
  t.TextBackground(1);
  t.TextColor(15);
  t.ClrScr();
  EXPECT_EQ(t.WhereX(), 1);
  EXPECT_EQ(t.WhereY(), 1);
  // CursorCol and CursorRow count from 0 on the whole screen, WhereX and WhereY from 1 within the
  // window. The window's corner at 11, 6 is therefore 10, 5 here.
  EXPECT_EQ(t.CursorCol(), 10);
  EXPECT_EQ(t.CursorRow(), 5);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      bool inside = row >= 6 && row <= 8 && col >= 11 && col <= 20;
      if (row == 25 && col == 80) continue;
      ASSERT_EQ(CharAt(t, col, row), inside ? ' ' : '#') << col << "," << row;
      ASSERT_EQ(AttrAt(t, col, row), inside ? 0x1F : 0x07) << col << "," << row;
    }
  }
}

// Column 3 of a window that starts at column 21 is screen column 23, or 22 counted from 0. A
// refused GotoXY or Window must leave the cursor where it was, so the position after the W, 4, 2,
// holds to the end.
TEST(TextScreen, GotoXYIsRelativeToTheWindowAndIgnoresPlacesOutsideIt) {
  TextScreen t(false);
  t.Window(21, 4, 40, 10);
  t.GotoXY(3, 2);
  EXPECT_EQ(t.CursorCol(), 22);
  EXPECT_EQ(t.CursorRow(), 4);
  t.Write("W");
  EXPECT_EQ(CharAt(t, 23, 5), 'W');
  // Columns 21 to 40 make the window 20 wide, so 20 is the last valid column.
  t.GotoXY(21, 1);  // beyond the window's width
  EXPECT_EQ(t.WhereX(), 4);
  EXPECT_EQ(t.WhereY(), 2);
  t.GotoXY(0, 1);
  EXPECT_EQ(t.WhereX(), 4);
  // An impossible window is ignored.
  t.Window(30, 5, 20, 9);
  EXPECT_EQ(t.WhereX(), 4);
  t.Window(1, 1, 81, 25);
  EXPECT_EQ(t.WhereX(), 4);
}

// Five of the eight characters fit in the first row and three go to the next, leaving the cursor
// in column 4. The strings read one column beyond each edge to catch writes outside the window.
TEST(TextScreen, WritingWrapsAtTheWindowsRightEdge) {
  TextScreen t(false);
  t.Window(11, 3, 15, 6);  // five columns wide
  t.Write("ABCDEFGH");
  EXPECT_EQ(RowText(t, 3, 10, 16), " ABCDE ");
  EXPECT_EQ(RowText(t, 4, 10, 16), " FGH   ");
  EXPECT_EQ(t.WhereX(), 4);
  EXPECT_EQ(t.WhereY(), 2);
}

TEST(TextScreen, WritingPastTheBottomScrollsTheWindowOnly) {
  TextScreen t(false);
  t.GotoXY(1, 2);
  t.Write(std::string(80, '.'));  // row 2 outside the window must stay
  t.Window(11, 3, 15, 5);
  t.TextBackground(4);
  // These 17 characters fill the three rows of five and leave two over, which need a fourth row.
  t.Write("11111222223333344");
  // Rows 3..5 filled with 1, 2, 3; the fourth row's text scrolled the window up one row.
  EXPECT_EQ(RowText(t, 3, 11, 15), "22222");
  EXPECT_EQ(RowText(t, 4, 11, 15), "33333");
  EXPECT_EQ(RowText(t, 5, 11, 15), "44   ");
  // Background 4 with the starting foreground 7 gives 0x47. The cell was not written to, so its
  // attribute comes from the scroll.
  EXPECT_EQ(AttrAt(t, 15, 5), 0x47);  // the new row is blank in the current attribute
  EXPECT_EQ(t.WhereY(), 3);
  EXPECT_EQ(t.WhereX(), 3);
  EXPECT_EQ(RowText(t, 2, 1, 80), std::string(80, '.'));
  EXPECT_EQ(CharAt(t, 10, 4), ' ');
  EXPECT_EQ(CharAt(t, 16, 4), ' ');
  // A line feed at the bottom scrolls too.
  t.Write("\r\n");
  EXPECT_EQ(RowText(t, 3, 11, 15), "33333");
  EXPECT_EQ(RowText(t, 4, 11, 15), "44   ");
  EXPECT_EQ(t.WhereX(), 1);
  EXPECT_EQ(t.WhereY(), 3);
}

TEST(TextScreen, WritingTheLowerRightCellOfTheScreenScrollsIt) {
  TextScreen t(false);
  t.GotoXY(1, 1);
  t.Write("top");
  t.GotoXY(80, 25);
  t.Write("X");
  // The cursor moves on as soon as the cell is written, and that step past the end scrolls at
  // once, so the X ends up one row higher.
  EXPECT_EQ(CharAt(t, 80, 24), 'X');
  EXPECT_EQ(CharAt(t, 1, 1), ' ');  // "top" left the screen
  EXPECT_EQ(t.WhereX(), 1);
  EXPECT_EQ(t.WhereY(), 25);
}

TEST(TextScreen, ClrEolStopsAtTheWindowsRightEdge) {
  TextScreen t(false);
  for (int row = 1; row <= 3; ++row) {
    t.GotoXY(1, row);
    t.Write(std::string(30, '#'));
  }
  t.Window(5, 2, 20, 3);
  // Column 4, row 1 of this window is screen column 8, row 2. Clearing from there to the window's
  // edge at column 20 blanks 13 cells.
  t.GotoXY(4, 1);
  t.TextBackground(2);
  t.ClrEol();
  EXPECT_EQ(RowText(t, 2, 1, 30), "#######" + std::string(13, ' ') + "##########");
  EXPECT_EQ(AttrAt(t, 8, 2), 0x27);
  EXPECT_EQ(AttrAt(t, 20, 2), 0x27);
  EXPECT_EQ(AttrAt(t, 21, 2), 0x07);
  EXPECT_EQ(RowText(t, 3, 1, 30), std::string(30, '#'));
  EXPECT_EQ(t.WhereX(), 4);  // the cursor stays
}

TEST(TextScreen, CursorShapeHidesWithBit13) {
  TextScreen t(false);
  EXPECT_TRUE(t.CursorVisible());
  t.SetCursorShape(0x2000);
  EXPECT_FALSE(t.CursorVisible());
  t.SetCursorShape(0x0607);
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(t.CursorShape(), 0x0607);
}

// The tests compare revisions for growth and expect no fixed step, since one call may change
// several cells.
TEST(TextScreen, RevisionMovesWithEveryChange) {
  TextScreen t(false);
  uint64_t r0 = t.Revision();
  t.Poke(0, 'A');
  uint64_t r1 = t.Revision();
  EXPECT_GT(r1, r0);
  t.Write("b");
  EXPECT_GT(t.Revision(), r1);
}

}  // namespace
}  // namespace hv::pc

// The 80x25 text screen: memory, attributes, windows and the cursor-driven writing services.
#include "platform/devices/text_screen.h"

#include <algorithm>

#include "platform/devices/utf8.h"

namespace hv::pc {

namespace {

// Keeps the screen as character and attribute byte pairs, with the cell at row, col at offset row
// * 160 + col * 2. The window and cursor are held as absolute 0-based cells and converted from and
// to window-relative 1-based positions at the public calls. Writing and clearing stay inside the
// window and use the current attribute, while the dumps read the whole screen. Changes to the
// memory or the cursor raise the revision, which lets a caller notice that a redraw is due.
constexpr uint8_t kBlank = ' ';

// The code point a cell shows; the NUL character shows as a blank.
char32_t ShownCodePoint(uint8_t ch) {
  char32_t cp = Cp437ToUnicode(ch);
  return cp == 0 ? U' ' : cp;
}

// 0xFF is the CP437 no-break space, so it counts as blank when rows are trimmed.
bool ShowsBlank(uint8_t ch) {
  return ch == 0x00 || ch == 0x20 || ch == 0xFF;
}

}  // namespace

TextScreen::TextScreen(bool monochrome) : monochrome_(monochrome) {
  for (int i = 0; i < kBytes; i += 2) {
    mem_[i] = kBlank;
    mem_[i + 1] = 7;
  }
  // The BIOS's start-up cursor: the two lines above the bottom of the cell.
  cursorShape_ = monochrome ? 0x0B0C : 0x0607;
}

uint8_t TextScreen::Peek(uint16_t offset) const {
  return offset < kBytes ? mem_[offset] : 0xFF;
}

void TextScreen::Poke(uint16_t offset, uint8_t value) {
  if (offset >= kBytes) return;
  mem_[offset] = value;
  ++revision_;
}

void TextScreen::TextColor(int color) {
  // Keeps the background bits 4-6 and replaces the foreground and the blink bit: attribute 0x17
  // with colour 14 becomes 0x1E. Cells already written keep their colours.
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

void TextScreen::TextBackground(int color) {
  // Only three bits of the colour fit, since bit 7 is the blink bit and is kept.
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

void TextScreen::Window(int x1, int y1, int x2, int y2) {
  // An impossible window is ignored, as the run-time library does.
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > kCols || y2 > kRows) return;
  winX1_ = x1 - 1;
  winY1_ = y1 - 1;
  winX2_ = x2 - 1;
  winY2_ = y2 - 1;
  // The cursor must move into the new window, because the writing code relies on it being inside.
  curX_ = winX1_;
  curY_ = winY1_;
  ++revision_;
}

void TextScreen::GotoXY(int x, int y) {
  // A position outside the window leaves the cursor where it is.
  int col = winX1_ + x - 1;
  // In a window starting at column 11, x = 3 gives the absolute column 10 + 3 - 1 = 12.
  int row = winY1_ + y - 1;
  if (x < 1 || y < 1 || col > winX2_ || row > winY2_) return;
  curX_ = col;
  curY_ = row;
  ++revision_;
}

int TextScreen::WhereX() const {
  return curX_ - winX1_ + 1;
}
int TextScreen::WhereY() const {
  return curY_ - winY1_ + 1;
}

void TextScreen::ClrScr() {
  for (int row = winY1_; row <= winY2_; ++row) {
    for (int col = winX1_; col <= winX2_; ++col) {
      mem_[row * 160 + col * 2] = kBlank;
      mem_[row * 160 + col * 2 + 1] = attr_;
    }
  }
  curX_ = winX1_;
  curY_ = winY1_;
  ++revision_;
}

void TextScreen::ClrEol() {
  // Clears from the cursor to the window's right edge, not the screen's, and leaves the cursor in
  // place.
  for (int col = curX_; col <= winX2_; ++col) {
    mem_[curY_ * 160 + col * 2] = kBlank;
    mem_[curY_ * 160 + col * 2 + 1] = attr_;
  }
  ++revision_;
}

// Moves the window's rows up by one and blanks the last; cells beside the window and the cursor
// stay as they are. Rows are copied from the top down, so each is read before it is overwritten. A
// window of one row is simply blanked.
void TextScreen::Scroll() {
  int width = (winX2_ - winX1_ + 1) * 2;
  for (int row = winY1_; row < winY2_; ++row) {
    std::copy_n(mem_.begin() + (row + 1) * 160 + winX1_ * 2, width,
                mem_.begin() + row * 160 + winX1_ * 2);
  }
  for (int col = winX1_; col <= winX2_; ++col) {
    mem_[winY2_ * 160 + col * 2] = kBlank;
    mem_[winY2_ * 160 + col * 2 + 1] = attr_;
  }
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) {
    uint8_t ch = static_cast<uint8_t>(c);
    switch (ch) {
      case 7:  // the bell: the screen shows nothing
        break;
      case 8:
        if (curX_ > winX1_) --curX_;
        break;
      case 10:
        // A line feed keeps the column, which is why WriteLn sends a carriage return as well.
        if (curY_ < winY2_) {
          ++curY_;
        } else {
          Scroll();
        }
        break;
      case 13:
        curX_ = winX1_;
        break;
      default:
        mem_[curY_ * 160 + curX_ * 2] = ch;
        mem_[curY_ * 160 + curX_ * 2 + 1] = attr_;
        // The wrap happens as soon as the last column is filled, so a character in the window's
        // bottom right cell scrolls at once.
        if (curX_ < winX2_) {
          ++curX_;
        } else {
          curX_ = winX1_;
          if (curY_ < winY2_) {
            ++curY_;
          } else {
            Scroll();
          }
        }
        break;
    }
  }
  // Raised once per call, however many characters were written.
  ++revision_;
}

void TextScreen::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

std::string TextScreen::Dump() const {
  std::string out;
  out.reserve(kRows * (kCols + 1));
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col)
      AppendUtf8(out, ShownCodePoint(mem_[row * 160 + col * 2]));
    out.push_back('\n');
  }
  return out;
}

std::string TextScreen::DumpTrimmed() const {
  std::string out;
  std::string blankRows;  // empty rows kept back until a later row has text
  for (int row = 0; row < kRows; ++row) {
    int end = kCols;
    while (end > 0 && ShowsBlank(mem_[row * 160 + (end - 1) * 2])) --end;
    if (end == 0) {
      blankRows.push_back('\n');
      continue;
    }
    // Blank rows between texts are kept, but those after the last text are never added.
    out += blankRows;
    blankRows.clear();
    for (int col = 0; col < end; ++col) AppendUtf8(out, ShownCodePoint(mem_[row * 160 + col * 2]));
    out.push_back('\n');
  }
  return out;
}

}  // namespace hv::pc

// The 80x25 text screen: a character/attribute array laid out as the text-screen memory
// (two bytes per cell, 160 bytes per row) with the text services written against it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/devices/cp437.h"
#include "platform/devices/parse_integer.h"

namespace hv::pc {

class TextScreen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  static constexpr int kBytes = kCols * kRows * 2;

  explicit TextScreen(bool monochrome);

  uint16_t Segment() const { return monochrome_ ? 0xB000 : 0xB800; }
  bool Monochrome() const { return monochrome_; }
  // Direct memory access (offset 0..3999 within the segment).
  uint8_t Peek(uint16_t offset) const;
  void Poke(uint16_t offset, uint8_t value);
  const std::array<uint8_t, kBytes>& Memory() const { return mem_; }

  // Attributes: foreground 0..15 (+128 blink), background 0..7.
  void TextColor(int color);
  void TextBackground(int color);
  uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(uint8_t attr) { attr_ = attr; }

  // Window in screen cells, 1-based inclusive; cursor positions are relative to it.
  void Window(int x1, int y1, int x2, int y2);
  void GotoXY(int x, int y);
  int WhereX() const;  // 1-based, relative to the window
  int WhereY() const;
  void ClrScr();  // blanks in the current attribute, cursor to 1,1
  void ClrEol();
  // Writes characters (bytes, CP437) at the cursor, wrapping and scrolling in the window;
  // 13 returns to column 1, 10 moves down a row, 8 moves left, 7 is ignored.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});

  // Hardware cursor: BIOS start/end scan lines; bit 13 of the shape (0x2000) hides it.
  void SetCursorShape(uint16_t shape) {
    cursorShape_ = shape;
    ++revision_;
  }
  uint16_t CursorShape() const { return cursorShape_; }
  bool CursorVisible() const { return (cursorShape_ & 0x2000) == 0; }
  int CursorCol() const { return curX_; }  // absolute, 0-based
  int CursorRow() const { return curY_; }

  // The screen's characters as 25 UTF-8 lines of 80 characters (CP437 mapped to Unicode).
  std::string Dump() const;
  // The rows, trimmed at the right, as plain text for standard output.
  std::string DumpTrimmed() const;

  uint64_t Revision() const { return revision_; }

 private:
  void Scroll();
  bool monochrome_;
  std::array<uint8_t, kBytes> mem_{};
  uint8_t attr_ = 7;
  int winX1_ = 0, winY1_ = 0, winX2_ = kCols - 1, winY2_ = kRows - 1;  // 0-based
  int curX_ = 0, curY_ = 0;                                            // absolute, 0-based
  uint16_t cursorShape_ = 0x0607;
  uint64_t revision_ = 0;
};

}  // namespace hv::pc

// What the three setup pages share: colours from the ColorScheme, the frame and instruction
// row, the editing loop's pointer and the numeric entry.
#include <algorithm>

#include "platform/pc.h"
#include "screen/input.h"
#include "screen/message_boxes.h"
#include "setup/setup_pages.h"
#include "state/setup_record.h"

namespace hv {
namespace {

// Characters the line input takes for a number: enough for "$FFFF" or "-1000".
constexpr int kEntryLength = 6;

}  // namespace

void SlotColors(int foregroundSlot, int backgroundSlot) {
  pc::TextScreen& t = pc::Text();
  t.TextColor(setup.ColorSlot(foregroundSlot));
  t.TextBackground(setup.ColorSlot(backgroundSlot));
}

void WriteAt(int column, int row, const std::string& text) {
  pc::TextScreen& t = pc::Text();
  t.GotoXY(column, row);
  t.Write(text);
}

std::string RightAligned(long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void DrawPageFrame(int titleColumn, const std::string& title, const std::string& mouseLeft,
                   const std::string& mouseRight, const std::string& keyLeft,
                   const std::string& keyRight) {
  pc::TextScreen& t = pc::Text();
  DrawTextFrame(1, 1, 80, 24, setup.ColorSlot(kSlotBorders), setup.ColorSlot(kSlotBackground));
  SlotColors(kSlotTitles, kSlotBackground);
  WriteAt(titleColumn, 1, title);
  SlotColors(kSlotHiliteParam, kSlotHiliteBack);
  t.GotoXY(1, 25);
  t.ClrEol();
  t.Write(mousePresent ? mouseLeft : keyLeft);
  t.Write(mousePresent ? mouseRight : keyRight);
  t.TextBackground(0);
  MouseShow();
}

void ResetPagePointer() {
  SetTextPointer(312, 96);
}

PagePoint WaitForPagePoint() {
  if (!mousePresent) SaveAndInvertPointerCell();
  for (;;) {
    if (pc::KeyPressed()) {
      int x = 0;
      int y = 0;
      if (!TextPointer(x, y)) return PagePoint{true, 0, 0};
      return PagePoint{false, x / 8 + 1, y / 8 + 1};
    }
    if (MouseButtonPresses(kRightButton).pressCount > 0) return PagePoint{true, 0, 0};
    // differs: close-from-pulldowns
    // The window is to close: the page is left as with Esc, and the request is answered
    // once the main screen is back.
    if (pc::QuitRequested()) return PagePoint{true, 0, 0};
    const ButtonPresses left = MouseButtonPresses(kLeftButton);
    if (left.pressCount > 0) return PagePoint{false, left.pressX / 8 + 1, left.pressY / 8 + 1};
  }
}

long NumericEntry(int column, int row, int width, long lo, long hi, long current) {
  pc::TextScreen& t = pc::Text();
  for (;;) {
    SlotColors(kSlotHiliteParam, kSlotHiliteBack);
    WriteAt(column, row, std::string(static_cast<size_t>(width), ' '));
    SlotColors(kSlotNormalParam, kSlotBackground);
    t.GotoXY(column, row);
    ShowTextCursor();
    const std::string line = pc::ReadLn(kEntryLength);
    MouseFlush();
    HideTextCursor();
    if (pc::QuitRequested()) return current;
    // What was typed beyond the field goes again; the field itself is written by the caller.
    if (static_cast<int>(line.size()) > width) {
      WriteAt(column + width, row, std::string(line.size() - static_cast<size_t>(width), ' '));
    }
    long value = 0;
    if (pc::ParseInteger(line, value) && value >= lo && value <= hi) return value;
  }
}

}  // namespace hv

// The three text-screen setup pages: Screen Colors, MIDI Instruments, MIDI Interface.
#pragma once

#include <string>

namespace hv {

// ColorScheme slots used as text attributes by the text screens.
constexpr int kSlotBorders = 10;
constexpr int kSlotTitles = 11;
constexpr int kSlotText = 12;
constexpr int kSlotEmphasized = 13;
constexpr int kSlotNormalParam = 14;
constexpr int kSlotHiliteParam = 15;
constexpr int kSlotHiliteBack = 16;
constexpr int kSlotError = 17;
constexpr int kSlotBackground = 18;

// Draw a page.
void ColorsPage();
void InstrumentsPage();
void InterfacePage();
// Run a page until Esc or a right click.
void EditColors();
void EditInstruments();
void EditInterface();

// --- shared by the pages (text screen) -------------------------------------------------------
// Text colours from two ColorScheme slots.
void SlotColors(int foregroundSlot, int backgroundSlot);
// Writes `text` at (column, row) in the current colours.
void WriteAt(int column, int row, const std::string& text);
// The frame, title and instruction row common to the three pages.
void DrawPageFrame(int titleColumn, const std::string& title, const std::string& mouseLeft,
                   const std::string& mouseRight, const std::string& keyLeft,
                   const std::string& keyRight);
// `value` right-aligned in `width` characters.
std::string RightAligned(long value, int width);

// What the editing loop of a page got: a cell (1-based column and row), or a request to
// leave the page.
struct PagePoint {
  bool leave = false;
  int column = 0;
  int row = 0;
};
// One pass of the common editing loop: waits for a key (then runs the text pointer) or a
// mouse press. The pointer's position persists between calls within a page.
PagePoint WaitForPagePoint();
// Starts the pointer of a page at column 40, row 13.
void ResetPagePointer();

// Numeric entry at (column, row) in a field of `width` cells; repeats until the text converts
// and the value lies in lo..hi. A request to close the window ends it with `current`, the
// value the field had (the page then leaves and the main loop asks).
long NumericEntry(int column, int row, int width, long lo, long hi, long current);

}  // namespace hv

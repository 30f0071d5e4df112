// The keyboard crossbars of the staves, the keyboard pointer of the text screens and the text
// cursor shape; the mouse layer under them is state/mouse.h.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "state/keys.h"
#include "state/mouse.h"

namespace hv {

// --- keyboard crossbars ----------------------------------------------------------------------
// Runs the crossbars on the staves until Enter or a cancel. On Enter `x` is the device x of the
// crossing and `y` its virtual y (the caller converts it with ToDevY and hit-tests the point);
// on a cancel both are 5000, a point outside every hit zone.
void MoveCrossbars(int& x, int& y);

// One step of the crossbars for an arrow key (scan code), without drawing: the rules of the
// rows (4.5 units, the gap between the staves skipped) and columns (10 units).
void StepCrossbars(uint8_t scanCode);

// --- keyboard pointer of the text screens ----------------------------------------------------
// Position in the text-mode driver's coordinates (8 per cell, 640 x 200), the byte offset of the
// pointer's cell in the text screen memory, and the cell saved under the inverted pointer
// (character in the low byte, attribute in the high byte). Without a mouse the program draws
// the pointer itself as an inverted cell.
struct TextPointerRecord {
  int16_t textPointerX = 312;
  int16_t textPointerY = 96;
  uint16_t textPointerOffset = 96 * 20 + 312 / 4;
  uint16_t textPointerSaved = 0;
};
inline TextPointerRecord textPointer;
// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline int16_t& textPointerX = textPointer.textPointerX;
inline int16_t& textPointerY = textPointer.textPointerY;
inline uint16_t& textPointerOffset = textPointer.textPointerOffset;
inline uint16_t& textPointerSaved = textPointer.textPointerSaved;

// Points the keyboard pointer at (x, y) and its cell (no drawing).
void SetTextPointer(int x, int y);
// Saves the pointer's cell and inverts its attribute (bitwise not, bit 7 cleared).
void SaveAndInvertPointerCell();
// Writes the saved cell back.
void RestorePointerCell();

// Runs the pointer until Enter, a click or a cancel. True when something was chosen; the
// position is then in textPointerX, textPointerY (and in x, y).
bool TextPointer(int& x, int& y);

// --- text cursor -----------------------------------------------------------------------------
void HideTextCursor();  // video service 1 with CX = 0x2000
void ShowTextCursor();  // lines 12 to 13 in video mode 7, else 6 to 7

}  // namespace hv

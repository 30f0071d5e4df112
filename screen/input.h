// The mouse layer over the INT 33h driver, the keyboard crossbars of the staves, the keyboard
// pointer of the text screens and the text cursor shape.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace hv {

// Set by every mouse reset: the driver answered the reset with 0xFFFF.
inline bool mousePresent = false;

// The register block of the driver calls, kept between calls.
inline pc::MouseRegs mouseRegs;

// What MouseButtonPresses reports.
struct ButtonPresses {
  bool leftDown = false;  // the buttons' state now
  bool rightDown = false;
  uint16_t pressCount = 0;  // presses of the asked button since the last call for it
  uint16_t pressX = 0;      // device coordinates of the last such press
  uint16_t pressY = 0;
};

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

// Key codes every screen compares with.
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeyBackspace = 8;

// --- mouse driver calls ----------------------------------------------------------------------
void MouseReset();                             // (0): mousePresent := AX = 0xFFFF
void MouseResetForMode(uint8_t mode);          // BIOS video mode byte := mode, then MouseReset
void MouseShow();                              // (1)
void MouseHide();                              // (2)
void MousePosition(int& x, int& y);            // (3); 0, 0 without a mouse
void MouseMoveTo(int x, int y);                // (4)
ButtonPresses MouseButtonPresses(int button);  // (5); zero presses at (0, 0) without a mouse
void MouseFlush();                             // (5) for both buttons, results dropped
void SetArrowCursor();                         // (9)
void SetHandCursor();                          // (9)

// MouseReset; on Hercules then MouseResetForMode(6) so that the driver uses graphics coordinates.
void ResetMouseForGraphics();

// The cursor shapes: 16 screen-mask words, then 16 cursor-mask words.
extern const uint16_t ARROW_CURSOR[32];
extern const uint16_t HAND_CURSOR[32];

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
inline int16_t textPointerX = 312;
inline int16_t textPointerY = 96;
inline uint16_t textPointerOffset = 96 * 20 + 312 / 4;
inline uint16_t textPointerSaved = 0;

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

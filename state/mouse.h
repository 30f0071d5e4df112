// The mouse layer over the INT 33h driver: every drawing routine hides the cursor around its
// drawing with it.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace hv {

struct MouseRecord {
  // Set by every mouse reset: the driver answered the reset with 0xFFFF.
  bool mousePresent = false;
  // The register block of the driver calls, kept between calls.
  pc::MouseRegs mouseRegs;
};
inline MouseRecord mouseState;

// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline bool& mousePresent = mouseState.mousePresent;
inline pc::MouseRegs& mouseRegs = mouseState.mouseRegs;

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

}  // namespace hv

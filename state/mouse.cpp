// The mouse layer over the INT 33h driver.
#include "state/mouse.h"

#include "state/screen_metrics.h"

namespace hv {

// Talks to the INT 33h driver through one shared register block, mouseRegs: a call loads its
// inputs, CallDriver puts the function number in AX, and answers come back in the same block.
// MouseReset has to run first, since position and press queries return zeros until it has set
// mousePresent.
const uint16_t ARROW_CURSOR[32] = {
    // screen mask
    0x3FFF,
    0x1FFF,
    0x0FFF,
    0x07FF,
    0x03FF,
    0x01FF,
    0x00FF,
    0x007F,  //
    0x003F,
    0x001F,
    0x001F,
    0x00FF,
    0x107F,
    0xF07F,
    0xF87F,
    0xF87F,  //
    // cursor mask
    0x0000,
    0x4000,
    0x6000,
    0x7000,
    0x7800,
    0x7C00,
    0x7E00,
    0x7F00,  //
    0x7F80,
    0x7FC0,
    0x7E00,
    0x4600,
    0x0600,
    0x0300,
    0x0300,
    0x0000,
};

// The driver ANDs the screen with the first half and XORs the second in, so bits 1/0 keep the
// background, 0/0 give black and 0/1 white. Row 0, 0xF27F over 0x0000, is four black pixels.
const uint16_t HAND_CURSOR[32] = {
    // screen mask
    0xF27F,
    0xE00F,
    0xE007,
    0x8007,
    0x0007,
    0x0001,
    0x0000,
    0x0000,  //
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    0x8001,
    0xC003,  //
    // cursor mask
    0x0000,
    0x0D80,
    0x0DB0,
    0x0DB0,
    0x6DB0,
    0x6DB4,
    0x6DB6,
    0x6DB6,  //
    0x7FF6,
    0x7FEE,
    0x7F1E,
    0x7CFE,
    0x7DFE,
    0x7FFE,
    0x3FFC,
    0x0000,
};

namespace {

void CallDriver(uint16_t function) {
  mouseRegs.ax = function;
  pc::Int33(mouseRegs);
}

void SetCursorShape(const uint16_t* masks) {
  mouseRegs.bx = 0;  // hot spot (0, 0)
  mouseRegs.cx = 0;
  mouseRegs.masks = masks;
  CallDriver(9);
  mouseRegs.masks = nullptr;
}

}  // namespace

void MouseReset() {
  CallDriver(0);
  mousePresent = mouseRegs.ax == 0xFFFF;
}

void MouseResetForMode(uint8_t mode) {
  // The BIOS keeps its current video mode at 0040:0049; it must change before the reset, when the
  // driver looks at it.
  pc::PokeByte(0x0040, 0x0049, mode);
  MouseReset();
}

void MouseShow() {
  CallDriver(1);
}

void MouseHide() {
  CallDriver(2);
}

void MousePosition(int& x, int& y) {
  if (!mousePresent) {
    x = 0;
    y = 0;
    return;
  }
  CallDriver(3);
  x = mouseRegs.cx;
  y = mouseRegs.dx;
}

void MouseMoveTo(int x, int y) {
  mouseRegs.cx = static_cast<uint16_t>(x);
  mouseRegs.dx = static_cast<uint16_t>(y);
  CallDriver(4);
}

ButtonPresses MouseButtonPresses(int button) {
  ButtonPresses result;
  if (!mousePresent) return result;
  // BX carries the button in and the press count out, so it is loaded anew for each call.
  mouseRegs.bx = static_cast<uint16_t>(button);
  CallDriver(5);
  result.leftDown = (mouseRegs.ax & 1) != 0;
  result.rightDown = (mouseRegs.ax & 2) != 0;
  result.pressCount = mouseRegs.bx;
  result.pressX = mouseRegs.cx;
  result.pressY = mouseRegs.dx;
  return result;
}

// Asking for a button's presses also zeroes its count in the driver.
void MouseFlush() {
  mouseRegs.bx = kLeftButton;
  CallDriver(5);
  mouseRegs.bx = kRightButton;
  CallDriver(5);
}

void SetArrowCursor() {
  SetCursorShape(ARROW_CURSOR);
}

void SetHandCursor() {
  SetCursorShape(HAND_CURSOR);
}

void ResetMouseForGraphics() {
  MouseReset();
  if (graphDriver == pc::kHercMono) MouseResetForMode(6);
}

}  // namespace hv

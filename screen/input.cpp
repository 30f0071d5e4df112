// The keyboard pointer of the text screens and the text cursor shape.
#include "screen/input.h"

#include "screen/graphics_setup.h"

namespace hv {

// --- keyboard pointer of the text screens ----------------------------------------------------

void SetTextPointer(int x, int y) {
  textPointerX = static_cast<int16_t>(x);
  textPointerY = static_cast<int16_t>(y);
  // A row is 160 bytes, 80 cells of character and attribute, and a cell is 8 units each way, so y
  // / 8 * 160 + x / 8 * 2 shortens to this: x 16, y 8 gives 164. It holds for multiples of 8.
  textPointerOffset = static_cast<uint16_t>(y * 20 + x / 4);
}

void SaveAndInvertPointerCell() {
  const uint8_t character = pc::PeekByte(textSegment, textPointerOffset);
  const uint8_t attribute = pc::PeekByte(textSegment, textPointerOffset + 1);
  textPointerSaved = static_cast<uint16_t>(character | (attribute << 8));
  // Flips both colours but keeps bit 7, the blink bit, clear: 0x07 becomes 0x78.
  pc::PokeByte(textSegment, textPointerOffset + 1, static_cast<uint8_t>(~attribute & 0x7F));
}

void RestorePointerCell() {
  pc::PokeByte(textSegment, textPointerOffset, static_cast<uint8_t>(textPointerSaved & 0xFF));
  pc::PokeByte(textSegment, textPointerOffset + 1, static_cast<uint8_t>(textPointerSaved >> 8));
}

// Without a mouse the pointer's cell must already be inverted by SaveAndInvertPointerCell, because
// the arrow keys and the exit both write the saved cell back.
bool TextPointer(int& x, int& y) {
  uint8_t key = '*';
  do {
    key = '*';
    uint8_t scanCode = 0;
    if (pc::KeyPressed()) {
      key = pc::ReadKey();
      if (key == 0) scanCode = pc::ReadKey();  // taken whole, even when a click decides
    }
    if (mousePresent) {
      if (MouseButtonPresses(kRightButton).pressCount > 0) key = kKeyEsc;
      const ButtonPresses left = MouseButtonPresses(kLeftButton);
      if (left.pressCount > 0) {
        SetTextPointer(left.pressX, left.pressY);
        key = kKeyEnter;
      } else {
        int mx = 0, my = 0;
        MousePosition(mx, my);
        SetTextPointer(mx, my);
      }
    }
    if (key == 0) {
      int px = textPointerX, py = textPointerY;
      if (scanCode == pc::scan::kUp && py > 0) py -= 8;
      if (scanCode == pc::scan::kDown && py < 192) py += 8;
      if (scanCode == pc::scan::kLeft && px > 0) px -= 8;
      if (scanCode == pc::scan::kRight && px < 632) px += 8;
      if (mousePresent) {
        SetTextPointer(px, py);
        // The next pass reads the mouse position again, so the mouse must move along or the
        // pointer would jump back.
        MouseMoveTo(px, py);
      } else {
        // The old cell must be restored before SetTextPointer changes the offset, or its content
        // would land in the new cell.
        RestorePointerCell();
        SetTextPointer(px, py);
        SaveAndInvertPointerCell();
      }
    }
    // differs: crossbars-give-way-to-close
    // The window is to close: nothing is chosen and the screen asks about it.
    if (pc::QuitRequested()) key = kKeyEsc;
  } while (key != kKeyEnter && key != kKeyEsc);
  if (!mousePresent) RestorePointerCell();
  x = textPointerX;
  y = textPointerY;
  return key == kKeyEnter;
}

// --- text cursor -----------------------------------------------------------------------------

void HideTextCursor() {
  pc::VideoRegs regs;
  regs.ah = 0x01;
  // Bit 5 of the high byte, the cursor's start line, turns the cursor off.
  regs.cx = 0x2000;
  pc::Int10(regs);
}

void ShowTextCursor() {
  pc::VideoRegs regs;
  regs.ah = 0x0F;
  pc::Int10(regs);
  const uint8_t mode = regs.al;
  regs = pc::VideoRegs{};
  regs.ah = 0x01;
  regs.cx = mode == 7 ? 0x0C0D : 0x0607;
  pc::Int10(regs);
}

}  // namespace hv

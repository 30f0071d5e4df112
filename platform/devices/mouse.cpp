// The INT 33h mouse driver.
#include "platform/devices/mouse.h"

#include <algorithm>
#include <string_view>

namespace hv::pc {

namespace {

// The driver's own cursor: 'B' black, 'W' white, '.' the screen shows through.
constexpr std::string_view kDefaultArrow[16] = {
    "B...............", "BB..............", "BWB.............", "BWWB............",
    "BWWWB...........", "BWWWWB..........", "BWWWWWB.........", "BWWWWWWB........",
    "BWWWWBBBB.......", "BWBWWB..........", "BB.BWWB.........", "B...BWWB........",
    ".....BWWB.......", "......BB........", "................", "................",
};

// Turns the picture into two 16-word halves, with the leftmost column in bit 15. Drawing ANDs the
// screen word and XORs the cursor word, so 'B' clears both bits, 'W' clears the screen bit and
// sets the cursor bit, and '.' leaves 1 and 0. The row "BWB" followed by dots gives screen 0x1FFF
// and cursor 0x4000.
std::array<uint16_t, 32> DefaultMasks() {
  std::array<uint16_t, 32> masks{};
  for (int row = 0; row < 16; ++row) {
    uint16_t screen = 0xFFFF, cursor = 0;
    for (int col = 0; col < 16; ++col) {
      auto bit = static_cast<uint16_t>(0x8000 >> col);
      char c = kDefaultArrow[row][col];
      if (c != '.') screen = static_cast<uint16_t>(screen & ~bit);
      if (c == 'W') cursor = static_cast<uint16_t>(cursor | bit);
    }
    masks[row] = screen;
    masks[16 + row] = cursor;
  }
  return masks;
}

}  // namespace

MouseDriver::MouseDriver(bool present) : present_(present) {
  Reset();
}

// The range and the buttons' down state survive a reset; only the press data is cleared. In the
// constructor the range is still 640x200, so the cursor starts at 320,100.
void MouseDriver::Reset() {
  showCount_ = -1;
  x_ = width_ / 2;
  y_ = height_ / 2;
  for (Button& b : buttons_) {
    b.presses = 0;
    b.lastX = b.lastY = 0;
  }
  hotX_ = hotY_ = 0;
  masks_ = DefaultMasks();
  ++revision_;
}

void MouseDriver::MoveTo(int x, int y) {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Compared after clamping, so pushing against an edge does not count as a change.
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  // A hidden cursor moves without a new revision; showing it later raises the revision.
  if (CursorShown()) ++revision_;
}

void MouseDriver::SetRange(int width, int height) {
  // A range of at least 1 keeps the upper bound of the clamp from falling below 0.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // Pulls the cursor into a smaller range: x 639 becomes 319 when the width drops to 320.
  MoveTo(x_, y_);
}

void MouseDriver::Int33(MouseRegs& r) {
  if (!present_) {
    // No driver answers: the reset reports its absence and the queries find nothing.
    switch (r.ax) {
      case 0:
        r.ax = 0;
        r.bx = 0;
        break;
      case 3:
        r.bx = r.cx = r.dx = 0;
        break;
      case 5:
        r.ax = r.bx = r.cx = r.dx = 0;
        break;
      default:
        break;
    }
    return;
  }
  uint16_t buttonBits =
      static_cast<uint16_t>((buttons_[0].down ? 1 : 0) | (buttons_[1].down ? 2 : 0));
  switch (r.ax) {
    case 0:
      Reset();
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 1:
      // The counter stops at 0, so extra shows do not add up, while two hides need two shows. The
      // revision changes only on the step from -1 to 0.
      if (showCount_ < 0 && ++showCount_ == 0) ++revision_;
      break;
    case 2:
      if (showCount_ == 0) ++revision_;
      if (showCount_ > -32768) --showCount_;
      break;
    case 3:
      r.bx = buttonBits;
      r.cx = static_cast<uint16_t>(x_);
      r.dx = static_cast<uint16_t>(y_);
      break;
    case 4:
      // Read as signed, so 0xFFFF is -1 and clamps to 0 instead of the far edge.
      MoveTo(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      break;
    case 5: {
      uint16_t which = r.bx;
      r.ax = buttonBits;
      if (which < buttons_.size()) {
        Button& b = buttons_[which];
        r.bx = b.presses;
        r.cx = b.lastX;
        r.dx = b.lastY;
        // Reading uses up the count, but the last press position stays for later queries.
        b.presses = 0;
      } else {
        r.bx = r.cx = r.dx = 0;
      }
      break;
    }
    case 9:
      hotX_ = static_cast<int16_t>(r.bx);
      hotY_ = static_cast<int16_t>(r.cx);
      // Without masks the present shape stays and only the hot spot changes.
      if (r.masks != nullptr) std::copy_n(r.masks, masks_.size(), masks_.begin());
      ++revision_;
      break;
    default:
      break;
  }
}

void MouseDriver::HostMove(int x, int y) {
  if (present_) MoveTo(x, y);
}

void MouseDriver::HostButton(int button, bool down) {
  if (!present_ || button < 0 || button >= static_cast<int>(buttons_.size())) return;
  Button& b = buttons_[button];
  // Only the change from up to down counts, so repeated down reports add no presses. The counter
  // stops at 0xFFFF instead of wrapping to 0.
  if (down && !b.down) {
    if (b.presses < 0xFFFF) ++b.presses;
    b.lastX = static_cast<uint16_t>(x_);
    b.lastY = static_cast<uint16_t>(y_);
  }
  b.down = down;
}

}  // namespace hv::pc

// The INT 33h mouse driver: reset with presence, show/hide counter, position, move, per-button
// press counters with the last press position, and the graphics cursor shape.
#pragma once

#include <array>
#include <cstdint>

namespace hv::pc {

struct MouseRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
  // Function 9: the 16 screen-mask words followed by the 16 cursor-mask words (ES:DX on DOS).
  const uint16_t* masks = nullptr;
};

class MouseDriver {
 public:
  // The driver as loaded: reset state (cursor hidden, centred, the driver's own arrow).
  explicit MouseDriver(bool present);

  // Functions 0 (reset), 1 (show), 2 (hide), 3 (position and buttons), 4 (move),
  // 5 (button press data), 9 (graphics cursor). Others leave the registers as they are.
  void Int33(MouseRegs& r);

  // Coordinate range of the screen that is up, set by the machine on every reset from the
  // BIOS video mode: device pixels in graphics modes, 640x200 (8 per cell) on the text screen.
  void SetRange(int width, int height);

  // --- host side ---------------------------------------------------------------------------
  void HostMove(int x, int y);             // driver coordinates, clamped to the range
  void HostButton(int button, bool down);  // 0 left, 1 right
  bool Present() const { return present_; }
  bool CursorShown() const { return showCount_ >= 0 && present_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int HotX() const { return hotX_; }
  int HotY() const { return hotY_; }
  const std::array<uint16_t, 32>& Masks() const { return masks_; }
  uint64_t Revision() const { return revision_; }  // cursor moved, shown, hidden or reshaped

 private:
  void Reset();
  void MoveTo(int x, int y);  // clamped to the range
  struct Button {
    bool down = false;
    uint16_t presses = 0;
    uint16_t lastX = 0, lastY = 0;
  };
  bool present_;
  int showCount_ = -1;  // shown when 0; reset leaves it hidden (-1)
  int x_ = 0, y_ = 0;
  int width_ = 640, height_ = 200;
  int hotX_ = 0, hotY_ = 0;
  std::array<uint16_t, 32> masks_{};
  std::array<Button, 2> buttons_{};
  uint64_t revision_ = 0;
};

}  // namespace hv::pc

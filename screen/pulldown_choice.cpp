/*
 * Polls the keyboard, then the close request, then the mouse, and turns Enter or a left click into
 * one virtual point, so a caller can handle both alike.
 */
#include "screen/pulldown_choice.h"

#include <cctype>

#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "state/state.h"

namespace hv {

bool ReadPulldownChoice(int16_t& item, int16_t first, int16_t last, int enterX,
                        std::span<const int> enterY, int& vx, int& vy,
                        void (*toggle)(int16_t item)) {
  for (;;) {
    if (pc::KeyPressed()) {
      const uint8_t key = static_cast<uint8_t>(std::toupper(pc::ReadKey()));
      if (key == 0) {
        // A zero key announces a scan code, which has to be read now or the next pass would take
        // it for a character.
        const uint8_t scanCode = pc::ReadKey();
        if (scanCode == pc::scan::kUp || scanCode == pc::scan::kDown) {
          int16_t next = static_cast<int16_t>(item + (scanCode == pc::scan::kUp ? -1 : 1));
          // With items 3 to 7, Up from 3 gives 2 and wraps to 7.
          if (next < first) next = last;
          if (next > last) next = first;
          if (toggle != nullptr) {
            // Both calls invert, so this works only while `item` is the highlighted one.
            toggle(item);
            toggle(next);
          } else {
            Highlight(item, true);
            Highlight(next, true);
          }
          item = next;
        }
        continue;
      }
      if (key == kKeyEsc) return false;
      if (key != kKeyEnter) continue;
      vx = enterX;
      vy = enterY[static_cast<size_t>(item - first)];
      return true;
    }
    if (pc::QuitRequested()) return false;  // the window is to close: the caller asks
    if (!mousePresent) continue;
    if (MouseButtonPresses(kRightButton).pressCount > 0) return false;
    const ButtonPresses left = MouseButtonPresses(kLeftButton);
    if (left.pressCount == 0) continue;
    // The point is not checked against the pull-down; a click outside it also returns true.
    vx = ToVirtX(left.pressX);
    vy = ToVirtY(left.pressY);
    return true;
  }
}

}  // namespace hv

// The close button of a window manager, for the window tests (no window manager runs on their
// X server): the close request a window manager sends.
#pragma once

#include <string>

namespace hv::test {

// Sends WM_DELETE_WINDOW to the window named "Harmovista" on `display`; false when there is
// no such window (yet).
bool PressCloseButton(const std::string& display);
// Resizes the window named "Harmovista" on `display`; false when there is no such window.
bool ResizeWindow(const std::string& display, int width, int height);

// A user who presses Return the moment the program's window exists, before it is even shown:
// made before the program starts (it watches the X server's windows from then on).
class EarlyReturnKey {
 public:
  explicit EarlyReturnKey(const std::string& display);
  ~EarlyReturnKey();
  EarlyReturnKey(const EarlyReturnKey&) = delete;
  EarlyReturnKey& operator=(const EarlyReturnKey&) = delete;
  bool Connected() const { return display_ != nullptr; }
  // Waits up to `timeoutMs` for the window named "Harmovista" and sends it the press and
  // release of Return as soon as it has its name. False when no such window came;
  // `beforeShown` tells whether the key went before the window was mapped.
  bool SendWhenNamed(int timeoutMs, bool& beforeShown);

 private:
  void* display_ = nullptr;  // the Xlib connection (Display*)
};

}  // namespace hv::test

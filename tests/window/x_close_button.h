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

}  // namespace hv::test

// Xlib stays in this file: its macros (None, Bool, ...) do not mix with the test headers.
#include "x_close_button.h"

#include "x_windows.h"

namespace hv::test {

// What a window manager's close button does: WM_DELETE_WINDOW to the window named Harmovista.
bool PressCloseButton(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const Window w = FindNamedWindow(d, DefaultRootWindow(d), "Harmovista");
  if (w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

// What a user dragging the window's border does, through the window manager.
bool ResizeWindow(const std::string& display, int width, int height) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const Window w = FindNamedWindow(d, DefaultRootWindow(d), "Harmovista");
  if (w) {
    XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

}  // namespace hv::test

// Xlib stays in this file: its macros (None, Bool, ...) do not mix with the test headers.
#include "x_close_button.h"

#include <X11/Xlib.h>

namespace hv::test {
namespace {

// Finds the top-level window named `name` under `w`.
Window FindNamed(Display* d, Window w, const char* name) {
  char* wname = nullptr;
  if (XFetchName(d, w, &wname) && wname) {
    const bool same = std::string(wname) == name;
    XFree(wname);
    if (same) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = FindNamed(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

// What a window manager's close button does: WM_DELETE_WINDOW to the window named Harmovista.
bool PressCloseButton(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const Window w = FindNamed(d, DefaultRootWindow(d), "Harmovista");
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
  const Window w = FindNamed(d, DefaultRootWindow(d), "Harmovista");
  if (w) {
    XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

}  // namespace hv::test

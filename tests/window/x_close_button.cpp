// Xlib stays in this file: its macros (None, Bool, ...) do not mix with the test headers.
#include "x_close_button.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "x_windows.h"

namespace hv::test {

// What a window manager's close button does: WM_DELETE_WINDOW to the window named Harmovista.
bool PressCloseButton(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  // A result of 0 means no such window, which the callers see as false; the window tests use that
  // to press again or to stop waiting.
  const Window w = FindNamedWindow(d, DefaultRootWindow(d), "Harmovista");
  if (w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the data as longs: the protocol first, then the timestamp.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected.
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
    // True means only that the request was sent; a caller that needs the new size has to poll for
    // it.
    XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

EarlyReturnKey::EarlyReturnKey(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  // Selecting on the root reports top-level windows as they are created and mapped. The sync makes
  // the server take the selection before the constructor returns, so a program started afterwards
  // cannot open its window unnoticed.
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  display_ = d;
}

EarlyReturnKey::~EarlyReturnKey() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

namespace {

bool Named(Display* d, Window w) {
  char* name = nullptr;
  if (!XFetchName(d, w, &name) || !name) return false;
  const bool same = std::string(name) == "Harmovista";
  XFree(name);
  return same;
}

void SendReturn(Display* d, Window w) {
  // The release follows the press, so the key does not seem held down.
  for (const int type : {KeyPress, KeyRelease}) {
    XEvent ev{};
    ev.xkey.type = type;
    ev.xkey.display = d;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(d);
    ev.xkey.time = CurrentTime;
    ev.xkey.same_screen = True;
    ev.xkey.keycode = XKeysymToKeycode(d, XK_Return);
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
  }
  XFlush(d);
}

}  // namespace

bool EarlyReturnKey::SendWhenNamed(int timeoutMs, bool& beforeShown) {
  Display* d = static_cast<Display*>(display_);
  if (!d) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    // XNextEvent blocks on an empty queue and would overrun the deadline, so the queue is polled.
    if (XPending(d) == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    XEvent ev;
    XNextEvent(d, &ev);
    Window candidate = 0;
    if (ev.type == CreateNotify && !ev.xcreatewindow.override_redirect) {
      // Its name may be set before or after this look: property changes are watched too.
      XSelectInput(d, ev.xcreatewindow.window, PropertyChangeMask);
      candidate = ev.xcreatewindow.window;
    } else if (ev.type == PropertyNotify) {
      candidate = ev.xproperty.window;
    } else if (ev.type == MapNotify) {
      candidate = ev.xmap.window;
    }
    // A window still unnamed at creation is passed over here and looked at again when a property
    // changes or it is mapped.
    if (candidate == 0 || !Named(d, candidate)) continue;
    // Left untouched on a timeout.
    beforeShown = ev.type != MapNotify;
    SendReturn(d, candidate);
    return true;
  }
  return false;
}

}  // namespace hv::test

// Finding a window on an X server, for the window tests and the desktop benches. Xlib's macros
// (None, Bool, ...) do not mix with the test headers: include this only where Xlib is wanted,
// and last.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace hv::test {

// Finds the top-level window named `name` under `w`; 0 when there is none.
inline Window FindNamedWindow(Display* d, Window w, const char* name) {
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
    for (unsigned int i = 0; i < n && !found; ++i) found = FindNamedWindow(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace hv::test

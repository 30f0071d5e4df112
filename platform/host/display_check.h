// Whether a desktop display is there to open a window on, asked before anything starts.
#pragma once

namespace hv::pc {

// True when $WAYLAND_DISPLAY names a Wayland socket that answers, when $DISPLAY names an X
// server (a local one whose socket answers, or one on another host), or when SDL_VIDEODRIVER
// names a driver of the user's choice. False when there is none: without a display SDL would
// fall back to a driver that shows nothing, and the program would run unseen.
bool DesktopDisplayReachable();

}  // namespace hv::pc

// The input loop shared by the File, Setup and Help pull-downs.
#pragma once

#include <cstdint>
#include <span>

namespace hv {

// Waits for the choice in an open pull-down whose items first..last are highlight codes and
// whose remembered item `item` is highlighted. Up and Down move `item` (wrapping round) and its
// highlight; Enter chooses the highlighted item as a click at (enterX, enterY[item - first])
// would; a left click gives its point. The point comes back in virtual units in vx, vy. False
// when Esc, a right click or a request to close the window leaves the pull-down.
// `toggle` inverts an item's highlight (Highlight(item, true) when null), for a pull-down with
// an item the highlight table does not hold.
bool ReadPulldownChoice(int16_t& item, int16_t first, int16_t last, int enterX,
                        std::span<const int> enterY, int& vx, int& vy,
                        void (*toggle)(int16_t item) = nullptr);

}  // namespace hv

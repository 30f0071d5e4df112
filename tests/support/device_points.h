// Device points on the bound machine's screen for virtual ones, and script lines that click
// there.
#pragma once

#include <string>

#include "screen/graphics_setup.h"

namespace hv::test {

// The first device column whose virtual x is at least `v` (-1 when none is).
inline int DeviceX(double v) {
  for (int d = 0; d < 2000; ++d) {
    if (ToVirtX(d) >= v) return d;
  }
  return -1;
}
// The first device row whose virtual y is at least `v` (-1 when none is).
inline int DeviceY(double v) {
  for (int d = 0; d < 2000; ++d) {
    if (ToVirtY(d) >= v) return d;
  }
  return -1;
}

// A script line "click X Y" (or "rclick X Y", ...) at the device point the program takes back
// to virtual (vx, vy).
inline std::string PointerLine(const std::string& verb, double vx, double vy) {
  return verb + " " + std::to_string(DeviceX(vx)) + " " + std::to_string(DeviceY(vy));
}

}  // namespace hv::test

// Helpers shared by the glyph drawing files: the mouse cursor bracket and the mapping of
// outline design points to device pixels.
#pragma once

#include "platform/pc.h"
#include "state/mouse.h"
#include "state/screen_metrics.h"

namespace hv {

// Hides the mouse cursor for the lifetime of the object.
struct CursorHidden {
  CursorHidden() { MouseHide(); }
  ~CursorHidden() { MouseShow(); }
  CursorHidden(const CursorHidden&) = delete;
  CursorHidden& operator=(const CursorHidden&) = delete;
};

// An outline glyph's frame: its virtual origin (the design's lower left) taken once to device
// pixels, and the device size of one design unit. Design y grows upward.
struct OutlineFrame {
  int x0;
  int y0;
  double unitX;
  double unitY;
  OutlineFrame(double x, double y, double sx, double sy)
      : x0(Nearest(x * ScaleX)), y0(Nearest(y * ScaleY)), unitX(ScaleX * sx), unitY(ScaleY * sy) {}
  int X(double px) const { return Nearest(x0 + unitX * px); }
  int Y(double py) const { return Nearest(y0 - unitY * py); }
  // The same point mirrored downward about the origin.
  int YDown(double py) const { return Nearest(y0 + unitY * py); }
  pc::Point At(double px, double py) const { return {X(px), Y(py)}; }
};

}  // namespace hv

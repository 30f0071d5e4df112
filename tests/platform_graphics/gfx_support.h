// Helpers of the graphics library tests: a library in graphics mode on a given adapter and
// pixel queries.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/graphics/graphics.h"

namespace hv::pc::test {

// A library on `adapter`, initialised with detection (the driver file is supplied for the
// adapters that need one).
std::unique_ptr<Graphics> OpenGraphics(Adapter adapter);

struct Box {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < 0; }
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};
// The bounding box of all pixels that are not 0 (absolute device coordinates).
Box InkBox(const Graphics& g);
int CountColor(const Graphics& g, int color);
int CountNonZero(const Graphics& g);
// Absolute pixel, whatever the viewport.
int At(const Graphics& g, int x, int y);
// True when a pixel of `color` lies within `radius` pixels (square) of (x, y).
bool ColorNear(const Graphics& g, int x, int y, int radius, int color);

// A fresh, empty folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace hv::pc::test

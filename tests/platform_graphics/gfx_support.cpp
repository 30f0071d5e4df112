/*
 * Brings a graphics library up on a chosen adapter and reads its pixels back for the tests. The
 * queries work on the buffer from Pixels(), one byte per pixel, row after row, and so ignore any
 * viewport. At returns -1 off the screen, which lets ColorNear search across an edge. TempDir
 * provides the folder for a driver file.
 */
#include "gfx_support.h"

#include <fstream>
#include <random>

namespace hv::pc::test {

std::unique_ptr<Graphics> OpenGraphics(Adapter adapter) {
  auto g = std::make_unique<Graphics>(adapter, SystemFonts());
  // The folder goes when this function returns, so the driver file can be found during this
  // InitGraph but not by a later one.
  TempDir dir;
  const AdapterInfo& info = InfoFor(adapter);
  if (!info.builtInDriver) std::ofstream(dir.Path() / info.driverFile) << "driver";
  int driver = kDetect, mode = 0;
  g->InitGraph(driver, mode, dir.Path().string());
  EXPECT_EQ(g->GraphResult(), kGrOk);
  return g;
}

Box InkBox(const Graphics& g) {
  // The box starts inside out, so the first inked pixel sets all four sides; a blank screen leaves
  // x2 at -1 and Empty() true.
  Box b;
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      if (At(g, x, y) == 0) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

int CountColor(const Graphics& g, int color) {
  int n = 0;
  for (uint8_t v : g.Pixels()) n += v == color;
  return n;
}

int CountNonZero(const Graphics& g) {
  int n = 0;
  for (uint8_t v : g.Pixels()) n += v != 0;
  return n;
}

int At(const Graphics& g, int x, int y) {
  if (x < 0 || y < 0 || x >= g.Width() || y >= g.Height()) return -1;
  return g.Pixels()[static_cast<size_t>(y) * g.Width() + x];
}

bool ColorNear(const Graphics& g, int x, int y, int radius, int color) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (At(g, x + dx, y + dy) == color) return true;
    }
  }
  return false;
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("hv-gfx-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The overload taking an error code does not throw on a file system error, which matters in a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace hv::pc::test

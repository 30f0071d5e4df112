// A headless machine with the graphics screen opened as the program opens it, for drawing tests.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "headless_machine.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv::test {

using PixelSet = std::set<std::pair<int, int>>;

inline HeadlessOptions NotationOptions(pc::Adapter adapter) {
  HeadlessOptions o;
  o.display = adapter;
  return o;
}

class NotationScreen {
 public:
  explicit NotationScreen(pc::Adapter adapter, bool openGraphics = true)
      : machine_(NotationOptions(adapter)) {
    setup.colorScheme = DEFAULT_COLOR_SCHEME;
    if (openGraphics) OpenGraphics();
  }

  static pc::Graphics& G() { return pc::Gfx(); }
  static std::vector<uint8_t> Frame() { return pc::Gfx().Pixels(); }
  static int At(int x, int y) {
    const pc::Graphics& g = pc::Gfx();
    return g.Pixels()[static_cast<size_t>(y) * g.Width() + x];
  }
  // Every pixel of a colour other than 0.
  static PixelSet Lit() {
    const pc::Graphics& g = pc::Gfx();
    PixelSet s;
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x)
        if (g.Pixels()[static_cast<size_t>(y) * g.Width() + x] != 0) s.insert({x, y});
    return s;
  }
  static void Clear() { pc::Gfx().ClearDevice(); }
  // The framebuffer value a drawing colour leaves on this screen.
  static int Ink(int colour) { return colour & maxColor; }
  // Pixels that differ between two frames.
  static int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) n += a[k] != b[k];
    return n;
  }

 private:
  HeadlessMachine machine_;
};

}  // namespace hv::test

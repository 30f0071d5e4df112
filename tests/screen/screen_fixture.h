// A headless machine with the graphics screen open as start-up leaves it, for drawing tests of
// the main screen and the Statistics screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless_machine.h"
#include "platform/graphics/rgb.h"
#include "platform/host/png_writer.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "shell/startup.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv::test {

class ScreenFixture {
 public:
  explicit ScreenFixture(pc::Adapter display, const std::string& outDir = ".") {
    HeadlessOptions options;
    options.display = display;
    options.mpu = false;
    options.outDir = outDir;
    machine = std::make_unique<HeadlessMachine>(options);
    SetDefaults();
    setup.Instrument(1).channel = 0;
    OpenGraphics();
    BuildHighlightTable();
    y175 = static_cast<int16_t>(Nearest(175 * ScaleY));
  }

  // Writes the graphics screen to `path` as PNG (for looking at it).
  static void SavePng(const std::string& path) {
    pc::RgbImage image;
    pc::RenderGraphics(pc::Gfx(), image);
    std::string error;
    EXPECT_TRUE(pc::WritePng(path, image, error)) << error;
  }

  // Counts the pixels of colour number `color` in the device rectangle.
  static int CountColor(int x1, int y1, int x2, int y2, int color) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (pc::Gfx().GetPixel(x, y) == color) ++n;
      }
    }
    return n;
  }
  // Counts the pixels that are not 0 in the device rectangle.
  static int CountLit(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (pc::Gfx().GetPixel(x, y) != 0) ++n;
      }
    }
    return n;
  }

  std::unique_ptr<HeadlessMachine> machine;
};

}  // namespace hv::test

// Screen metrics of the displays, set directly so that the pure screen logic can be tested
// without opening a screen.
#pragma once

#include "platform/graphics/adapter.h"
#include "screen/graphics_setup.h"
#include "shell/startup.h"

namespace hv::test {

struct DisplayMetrics {
  int driver;
  int width;
  int height;
};

constexpr DisplayMetrics kVgaMetrics{pc::kVga, 640, 480};
constexpr DisplayMetrics kEgaMetrics{pc::kEga, 640, 350};
constexpr DisplayMetrics kCgaMetrics{pc::kCga, 640, 200};
constexpr DisplayMetrics kMcgaMetrics{pc::kMcga, 640, 200};
constexpr DisplayMetrics kHercMetrics{pc::kHercMono, 720, 348};

// The program's state as a fresh run has it, with the metrics of display `m`.
inline void UseMetrics(const DisplayMetrics& m) {
  ResetProgramState();
  graphDriver = static_cast<int16_t>(m.driver);
  maxX = static_cast<int16_t>(m.width - 1);
  maxY = static_cast<int16_t>(m.height - 1);
  centreX = static_cast<int16_t>(maxX / 2);
  centreY = static_cast<int16_t>(maxY / 2);
  ScaleX = maxX / 640.0;
  ScaleY = maxY / 350.0;
}

}  // namespace hv::test

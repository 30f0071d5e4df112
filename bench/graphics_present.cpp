// The cost of a full redraw of the graphics screen (clear, 200 lines, a line of bitmap text
// and one of stroked text) and of turning a 640 x 480 frame into RGB for presenting.
#include <chrono>
#include <cstdio>

#include "bench_support.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/rgb.h"

int main() {
  using hv::pc::Adapter;
  using hv::pc::Graphics;
  using Clock = std::chrono::steady_clock;
  Graphics g(Adapter::Vga, hv::pc::SystemFonts());
  // InitGraph takes variables here, not constants, and its outcome is read back through
  // GraphResult, so a failed start ends the bench before anything is timed.
  int driver = hv::pc::kDetect, mode = 0;
  g.InitGraph(driver, mode, "");
  if (g.GraphResult() != hv::pc::kGrOk) {
    std::fprintf(stderr, "graphics_present: cannot open the graphics screen\n");
    return 1;
  }
  constexpr int kFrames = 300;
  hv::pc::RgbImage rgb;

  auto t0 = Clock::now();
  // Both text styles are set again in each pass, because the pass before ended in Triplex.
  for (int f = 0; f < kFrames; ++f) {
    g.ClearDevice();
    for (int i = 0; i < 200; ++i) {
      // Colours run from 1 to 15 and skip 0: i + f = 14 gives 15, and 15 gives 1 again.
      g.SetColor(1 + (i + f) % 15);
      g.Line((i * 37) % 640, (i * 11) % 480, (i * 53 + f) % 640, (i * 29) % 480);
    }
    g.SetTextStyle(hv::pc::TextFont::Default, 0, 1);
    g.OutTextXY(1, 10, "File  Activity  Performance  Setup  Help  aBort");
    g.SetTextStyle(hv::pc::TextFont::Triplex, 0, 5);
    g.SetUserCharSize(319, 210, 239, 120);
    g.OutTextXY(100, 40, "Harmovista Demo");
  }
  auto t1 = Clock::now();
  // The same last picture is converted each time, into one shared image, so no drawing counts in
  // this half.
  for (int f = 0; f < kFrames; ++f) hv::pc::RenderGraphics(g, rgb);
  auto t2 = Clock::now();

  const double drawMs = std::chrono::duration<double, std::milli>(t1 - t0).count() / kFrames;
  const double renderMs = std::chrono::duration<double, std::milli>(t2 - t1).count() / kFrames;
  std::printf("graphics_present: redraw %.3f ms/frame, RenderGraphics 640x480 %.3f ms/frame\n",
              drawMs, renderMs);
  // The limit is on the sum: 0.6 ms and 0.5 ms would fail together.
  return hv::bench::Verdict(drawMs + renderMs < 1.0,
                            "a full redraw and its rendering take under 1 ms a frame");
}

// Presenting a frame: rendering the graphics screen to RGB plus the upload to the window must
// take under 1 ms. Uses the X display when there is one, else SDL's offscreen driver.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/graphics/graphics.h"
#include "platform/graphics/rgb.h"
#include "platform/host/sdl_window.h"

int main() {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY counts as none. The variable must be set before the window is opened, since
  // SDL reads it when its video starts; the 1 replaces a value already there.
  if (!display || !*display) setenv("SDL_VIDEODRIVER", "dummy", 1);
  hv::pc::Graphics g(hv::pc::Adapter::Vga, hv::pc::SystemFonts());
  int driver = 0, mode = 0;
  g.InitGraph(driver, mode, "");
  // Sixteen bars of 40 pixels fill the 640 columns, one for each colour: bar 15 covers x 600 to
  // 639.
  for (int i = 0; i < 16; ++i) {
    g.SetFillStyle(hv::pc::FillPattern::Solid, i);
    g.Bar(i * 40, 0, i * 40 + 39, 479);
  }
  hv::pc::WindowConfig config;
  config.scale = 1;
  std::string error;
  auto window = hv::pc::SdlWindow::Open(config, error);
  if (!window) {
    std::printf("no window: %s\n", error.c_str());
    return 1;
  }
  hv::pc::CursorOverlay cursor;
  cursor.kind = hv::pc::CursorOverlay::Graphics;
  cursor.x = 300;
  cursor.y = 200;
  hv::pc::RgbImage frame;
  const int frames = 300;
  double renderTotal = 0, uploadTotal = 0, showTotal = 0;
  using Ms = std::chrono::duration<double, std::milli>;
  for (int i = 0; i < frames; ++i) {
    // Drawn before t0, so the pixel's own cost is in none of the three totals.
    g.PutPixel(i % 640, 240, i % 16);  // a change each frame
    const auto t0 = std::chrono::steady_clock::now();
    hv::pc::RenderGraphics(g, frame);
    const auto t1 = std::chrono::steady_clock::now();
    // The cursor goes in with every upload, so whatever it costs is counted there.
    window->Upload(frame, cursor);
    const auto t2 = std::chrono::steady_clock::now();
    // Timed apart from the upload and only reported: showTotal stays out of the mean that decides
    // the result.
    window->Show();
    const auto t3 = std::chrono::steady_clock::now();
    renderTotal += Ms(t1 - t0).count();
    uploadTotal += Ms(t2 - t1).count();
    showTotal += Ms(t3 - t2).count();
  }
  const double mean = (renderTotal + uploadTotal) / frames;
  std::printf("render %.3f ms + upload %.3f ms = %.3f ms a frame\n", renderTotal / frames,
              uploadTotal / frames, mean);
  std::printf("(scaling and showing it in the window surface: %.3f ms)\n", showTotal / frames);
  // A mean of exactly 1 ms fails, and the exit code follows this flag.
  const bool ok = mean < 1.0;
  std::printf("%s: rendering and uploading a frame must take under 1 ms\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}

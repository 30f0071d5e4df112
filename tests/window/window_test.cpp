// The real SDL window on a virtual X server: it shows what the screenshots show.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <thread>

#include "e2e/e2e_support.h"
#include "headless_machine.h"
#include "virtual_display.h"
#include "x_close_button.h"

namespace hv::test {
namespace {

class Window : public OnVirtualDisplay {};

struct WindowGeometry {
  int x = 0, y = 0, w = 0, h = 0;
};

bool FindWindow(const std::string& display, WindowGeometry& g) {
  const std::string info =
      CommandOutput("DISPLAY=" + display + " xwininfo -name Harmovista 2>/dev/null");
  std::smatch m;
  auto field = [&](const char* name, int& out) {
    if (!std::regex_search(info, m, std::regex(std::string(name) + R"(:\s+(-?\d+))"))) return false;
    out = std::stoi(m[1]);
    return true;
  };
  return field("Absolute upper-left X", g.x) && field("Absolute upper-left Y", g.y) &&
         field("Width", g.w) && field("Height", g.h);
}

// The shown frame at window size, mapped the way a nearest-pixel scale maps it.
uint32_t ExpectedAt(const PngImage& frame, int wx, int wy, int ww, int wh) {
  const int fx = std::min(frame.width - 1, (2 * wx + 1) * frame.width / (2 * ww));
  const int fy = std::min(frame.height - 1, (2 * wy + 1) * frame.height / (2 * wh));
  return frame.At(fx, fy);
}

TEST_F(Window, ShowsTheScreenScaledIntoTheWindow) {
  ASSERT_TRUE(OnPath("xwininfo") && OnPath("import"))
      << "the window test needs xwininfo (x11-utils) and import (imagemagick): "
         "scripts/install-deps.sh installs them";
  const VirtualDisplay& x = XServer();

  const std::string dir = MakeTempDir("window");
  std::string script = "wait 3000\nscreenshot first\nwait 500\nscreenshot shown\n";
  // Enough work after the shot to keep the window up while it is captured.
  for (int i = 0; i < 3000; ++i) script += "wait 1\nscreenshot keep\n";
  WriteFileText(dir + "/script.txt", script);
  ChildProcess run(
      HV_BINARY,
      {"--scale=1", "--midi-out=none", "--midi-in=none", "--script=" + dir + "/script.txt",
       "--out-dir=" + dir},
      dir,
      {"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + dir + "/config",
       // The X and D-Bus client libraries keep some memory to the end.
       "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(run.Started());
  for (int i = 0; i < 600 && !FileExists(dir + "/keep.png"); ++i) {
    if (run.Exited()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(FileExists(dir + "/keep.png")) << run.Wait(1000).err;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a present is at most 1/60 s late
  run.Signal(SIGSTOP);
  WindowGeometry g;
  const bool found = FindWindow(x.Name(), g);
  const std::string capture = dir + "/window.png";
  if (found) {
    CommandOutput("DISPLAY=" + x.Name() + " import -window root -crop " + std::to_string(g.w) +
                  "x" + std::to_string(g.h) + "+" + std::to_string(g.x) + "+" +
                  std::to_string(g.y) + " +repage " + capture + " 2>&1");
  }
  run.Signal(SIGCONT);
  run.Signal(SIGTERM);
  RunResult result = run.Wait(20000);
  EXPECT_EQ(result.exitCode, 143) << result.err;
  ASSERT_TRUE(found) << "no window named Harmovista";
  EXPECT_EQ(g.w, 640);  // --scale=1 on VGA: 640 wide, 4:3
  EXPECT_EQ(g.h, 480);

  PngImage shot, window;
  std::string error;
  ASSERT_TRUE(ReadPng(dir + "/shown.png", shot, error)) << error;
  ASSERT_TRUE(ReadPng(capture, window, error)) << error;
  ASSERT_EQ(window.width, g.w);
  ASSERT_EQ(window.height, g.h);
  bool varied = false;
  for (uint32_t p : shot.pixels) varied |= p != shot.pixels[0];
  EXPECT_TRUE(varied) << "the screen shows one colour only";
  // Every pixel of the window shows the screen, but for the mouse cursor and scaling seams.
  int same = 0, white = 0;
  for (int y = 0; y < window.height; ++y) {
    for (int x2 = 0; x2 < window.width; ++x2) {
      const uint32_t p = window.At(x2, y);
      same += p == ExpectedAt(shot, x2, y, window.width, window.height);
      white += p == 0xFFFFFF;
    }
  }
  const int total = window.width * window.height;
  EXPECT_GT(same, total * 95 / 100) << same << " of " << total << " pixels as on the screenshot";
  EXPECT_LT(white, total / 2) << "the window shows the (white) root";
}

}  // namespace
}  // namespace hv::test

namespace hv::test {
namespace {

// The window manager's close button asks the program to quit; with no progress to lose it
// ends at once, with the exit banner and code 0.
TEST_F(Window, TheCloseButtonQuits) {
  const VirtualDisplay& x = XServer();
  const std::string dir = PreparedDir("window_close");
  // Past the title to the main screen, then work enough to be still there when the button is
  // pressed.
  Script script(kVgaScreen);
  script.Start().Shot("main");
  for (int i = 0; i < 4000; ++i) script.Line("wait 5").Line("screenshot keep");
  WriteFileText(dir + "/script.txt", script.Text());
  ChildProcess run(HV_BINARY,
                   {"--midi-out=none", "--midi-in=none", "--scale=1", "--script=script.txt"}, dir,
                   {"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy",
                    "XDG_CONFIG_HOME=" + dir + "/config", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(run.Started());
  for (int i = 0; i < 600 && !FileExists(dir + "/keep.png") && !run.Exited(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_FALSE(run.Exited()) << run.Wait(1000).err;
  ASSERT_TRUE(PressCloseButton(x.Name())) << "no window named Harmovista";
  RunResult r = run.Wait(30000);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Thank you for practising with Harmovista."), std::string::npos) << r.out;
  RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv::test

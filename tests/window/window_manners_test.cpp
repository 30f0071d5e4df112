// The window among the desktop's others: its icon and class name, and the size and
// full-screen state it keeps between runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "e2e/e2e_support.h"
#include "virtual_display.h"
#include "x_close_button.h"

namespace hv::test {
namespace {

class WindowManners : public OnVirtualDisplay {};

struct Shown {
  bool found = false;
  int w = 0, h = 0;
};

Shown WindowOn(const std::string& display) {
  const std::string info =
      CommandOutput("DISPLAY=" + display + " xwininfo -name Harmovista 2>/dev/null");
  Shown s;
  std::smatch m;
  if (info.find("Map State: IsViewable") == std::string::npos) return s;
  if (std::regex_search(info, m, std::regex(R"(Width:\s+(\d+))"))) s.w = std::stoi(m[1]);
  if (std::regex_search(info, m, std::regex(R"(Height:\s+(\d+))"))) s.h = std::stoi(m[1]);
  s.found = s.w > 0 && s.h > 0;
  return s;
}

// One real-time run in `dir` with its configuration under dir/config: `during` runs once the
// window is up, then the close button ends the program (on the first-run notice).
template <typename F>
void RunWithWindow(const VirtualDisplay& x, const std::string& dir,
                   const std::vector<std::string>& options, F during) {
  std::vector<std::string> args = {"--midi-out=none", "--midi-in=none"};
  args.insert(args.end(), options.begin(), options.end());
  ChildProcess run(HV_BINARY, args, dir,
                   {"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy",
                    "XDG_CONFIG_HOME=" + dir + "/config", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(WaitUntil([&] { return WindowOn(x.Name()).found || run.Exited(); }, 30));
  ASSERT_FALSE(run.Exited()) << run.Wait(1000).err;
  during();
  // Pressed again while the window is still there: a window that is just going full screen
  // may miss the first press, as it may for a user.
  for (int i = 0; i < 30 && !run.Exited(); ++i) {
    ASSERT_TRUE(PressCloseButton(x.Name()) || run.Exited());
    WaitUntil([&] { return run.Exited(); }, 1);
  }
  const RunResult r = run.Wait(30000);
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(WindowManners, TheWindowHasTheProgramsIconAndClass) {
  ASSERT_TRUE(OnPath("xwininfo") && OnPath("xprop")) << "x11-utils: scripts/install-deps.sh";
  const VirtualDisplay& x = XServer();
  const std::string dir = MakeTempDir("hv_window_icon");
  std::string props;
  RunWithWindow(x, dir, {"--scale=1"}, [&] {
    // The icon is given right after the first frame, which may come after the window shows.
    WaitUntil(
        [&] {
          props = CommandOutput("DISPLAY=" + x.Name() +
                                " xprop -name Harmovista WM_CLASS 2>/dev/null") +
                  CommandOutput("DISPLAY=" + x.Name() +
                                " xprop -name Harmovista -len 8 _NET_WM_ICON 2>/dev/null");
          return props.find("Icon (") != std::string::npos;
        },
        10);
  });
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"harmovista\", \"harmovista\""), std::string::npos)
      << props;
  EXPECT_NE(props.find("Icon (256 x 256)"), std::string::npos) << props;
  RemoveWhenPassed(dir);
}

TEST_F(WindowManners, TheWindowComesBackAsItWasLeft) {
  ASSERT_TRUE(OnPath("xwininfo")) << "x11-utils: scripts/install-deps.sh";
  const VirtualDisplay& x = XServer();
  const std::string dir = MakeTempDir("hv_window_size");
  const std::string state = dir + "/config/harmovista/window.conf";

  // Resized by the user to 800 by 560, then closed.
  RunWithWindow(x, dir, {"--scale=1"}, [&] {
    // Asked again until it holds: the window may still be settling its first size.
    EXPECT_TRUE(WaitUntil(
        [&] { return ResizeWindow(x.Name(), 800, 560) && WindowOn(x.Name()).w == 800; }, 10));
  });
  EXPECT_NE(ReadFileText(state).find("width=800\nheight=560\nfullscreen=0\n"), std::string::npos)
      << ReadFileText(state);
  // The next start without a size asked for opens at that size.
  Shown second;
  RunWithWindow(x, dir, {}, [&] { second = WindowOn(x.Name()); });
  EXPECT_EQ(second.w, 800);
  EXPECT_EQ(second.h, 560);

  // Left full screen: the next start is full screen, and keeps the window's own size for later.
  RunWithWindow(x, dir, {"--fullscreen"}, [] {});
  EXPECT_NE(ReadFileText(state).find("width=800\nheight=560\nfullscreen=1\n"), std::string::npos)
      << ReadFileText(state);
  // No window manager runs here to make the window fill the screen; the run that follows is
  // full screen as far as the program knows, and leaves it so.
  RunWithWindow(x, dir, {}, [] {});
  EXPECT_NE(ReadFileText(state).find("width=800\nheight=560\nfullscreen=1\n"), std::string::npos)
      << ReadFileText(state);
  // A size asked for wins over the kept one.
  Shown fourth;
  RunWithWindow(x, dir, {"--scale=1"}, [&] { fourth = WindowOn(x.Name()); });
  EXPECT_EQ(fourth.w, 640);
  RemoveWhenPassed(dir);
}

// A state file that cannot be replaced stays as it was.
TEST_F(WindowManners, AFailedSaveLeavesTheKeptStateAlone) {
  const VirtualDisplay& x = XServer();
  const std::string dir = MakeTempDir("hv_window_keep");
  const std::string folder = dir + "/config/harmovista";
  std::filesystem::create_directories(folder);
  const std::string kept = "width=700\nheight=525\nfullscreen=0\n";
  WriteFileText(folder + "/window.conf", kept);
  // The temporary file's place is taken by a folder: the new state cannot be written.
  std::filesystem::create_directories(folder + "/window.conf.new/x");
  Shown shown;
  RunWithWindow(x, dir, {}, [&] {
    shown = WindowOn(x.Name());
    EXPECT_TRUE(WaitUntil(
        [&] { return ResizeWindow(x.Name(), 900, 600) && WindowOn(x.Name()).w == 900; }, 10));
  });
  EXPECT_EQ(shown.w, 700);
  EXPECT_EQ(ReadFileText(folder + "/window.conf"), kept);
  RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv::test

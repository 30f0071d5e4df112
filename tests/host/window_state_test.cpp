// The window state file: what is read back, what is refused, and where it lives.
#include "platform/host/window_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "headless_machine.h"

namespace hv::pc {
namespace {

// Checks the window state file by loading hand-written text, by a save and load round trip, and by
// asking for its path under different environments. A load gives an optional, so a refused or
// missing file shows as an empty result and not as default sizes. The path test changes the
// environment of the whole process and therefore copies the old values first. The last test looks
// at the pixels of the window icon.
TEST(WindowState, ReadsWhatWasSavedAndRefusesWhatMakesNoSense) {
  // `state` counts only where `valid` is true. Where a text leaves fullscreen out, false is
  // expected, as in the 1280 by 960 case.
  struct Case {
    const char* text;
    bool valid;
    WindowState state;
  };
  const Case cases[] = {
      {"width=800\nheight=600\nfullscreen=1\n", true, {800, 600, true}},
      {"# comment\nwidth=1280\nheight=960\n", true, {1280, 960, false}},
      {"height=600\nwidth=800\nfullscreen=0\nunknown=3\n", true, {800, 600, false}},
      {"width=800\n", false, {}},
      {"width=100\nheight=600\n", false, {}},
      {"width=800\nheight=99999\n", false, {}},
      {"width=80x\nheight=600\n", false, {}},
      {"", false, {}},
  };
  const std::string dir = test::MakeTempDir("hv_window_state");
  for (const Case& c : cases) {
    test::WriteFileText(dir + "/window.conf", c.text);
    const auto read = LoadWindowState(dir + "/window.conf");
    ASSERT_EQ(read.has_value(), c.valid) << c.text;
    if (!read) continue;
    EXPECT_EQ(read->width, c.state.width) << c.text;
    EXPECT_EQ(read->height, c.state.height) << c.text;
    EXPECT_EQ(read->fullscreen, c.state.fullscreen) << c.text;
  }
  EXPECT_FALSE(LoadWindowState(dir + "/missing.conf").has_value());
}

TEST(WindowState, ASavedStateReadsBackAndMakesItsFolder) {
  const std::string dir = test::MakeTempDir("hv_window_state_save");
  // Neither folder below the temporary one exists yet, so the save has to make both.
  const std::string path = dir + "/config/harmovista/window.conf";
  ASSERT_TRUE(SaveWindowState(path, {960, 720, true}));
  const auto read = LoadWindowState(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 960);
  EXPECT_EQ(read->height, 720);
  EXPECT_TRUE(read->fullscreen);
  EXPECT_FALSE(test::FileExists(path + ".new"));
}

TEST(WindowState, LivesUnderTheConfigurationHome) {
  struct Case {
    const char* xdg;  // null: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/x/config", "/x/config/harmovista/window.conf"},
      {nullptr, "/home/student/.config/harmovista/window.conf"},
      {"relative", "/home/student/.config/harmovista/window.conf"},
  };
  const char* oldHome = getenv("HOME");
  // The text getenv points to may change with the next setenv, so it is copied now; the pointer
  // later serves only to tell set from unset.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldXdg = getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("HOME", "/home/student", 1);
  for (const Case& c : cases) {
    if (c.xdg) {
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(WindowStatePath(), c.expected) << (c.xdg ? c.xdg : "unset");
  }
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  // A variable that was unset must be removed, because setting it to the empty copy would leave it
  // present.
  if (oldXdg) {
    setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(WindowState, TheIconIsTheProgramsPicture) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(WindowIcon(pixels, w, h));
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  ASSERT_EQ(pixels.size(), 256u * 256u);
  // The top byte of a pixel is its alpha. The middle pixel is row 128, column 128, at index 128 *
  // 256 + 128 = 32896.
  EXPECT_EQ(pixels[0] >> 24, 0u) << "the corner outside the rounded frame is transparent";
  EXPECT_EQ(pixels[128 * 256 + 128] >> 24, 0xFFu) << "the middle is drawn";
}

}  // namespace
}  // namespace hv::pc

// The title screen of the real program: the picture in its stages on each display, the captions
// timed by the logo music, and the skip by a key or a click.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace hv {
namespace {

TEST(TitleExplore, Shots) {
  for (const char* d : {"vga", "ega", "cga", "herc", "mcga"}) {
    const std::string dir = test::PreparedDir(std::string("title_") + d);
    std::string s = "wait 15000\nscreenshot early\nwait 6000\nscreenshot maker\nwait 5000\nscreenshot credit\nwait 30000\nscreenshot end\nkey ESC\nwait 1000\nscreenshot main\nkey ALT-F\nwait 300\nkey UP\nwait 300\nkey ENTER\n";
    const test::RunResult run = test::RunHarmovista({std::string("--display=") + d, "--midi-log=" + dir + "/midi.log"}, s, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::printf("%s\n", dir.c_str());
  }
}

}  // namespace
}  // namespace hv

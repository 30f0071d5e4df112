/*
 * Takes one activity, picked by environment variables, through a question, an answer and a save,
 * and leaves pictures and a MIDI log in the run's directory.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "e2e/e2e_support.h"

namespace hv {
TEST(Explore, Shapes) {
  const char* which = std::getenv("EXPLORE");
  if (!which) GTEST_SKIP();
  const std::string dir = test::PreparedDir("explore");
  test::WriteStudentFile(dir + "/Maria.Dat", "Maria Example", {});
  test::Script script(test::kVgaScreen);
  script.Start().Key("ALT-A");
  // EXPLORE is the number of Down presses: 6 reaches Triads, and text that is no number counts as
  // 0.
  for (int i = 0; i < std::atoi(which); ++i) script.Key("DOWN");
  // 300 waits of 10 ms put q1 about 3 s after the launch; q2 follows some 30 s later.
  script.Key("ENTER"); for(int i=0;i<300;++i) script.Line("wait 10"); script.Shot("q1"); for(int i=0;i<3000;++i) script.Line("wait 10"); script.Shot("q2");
  script.Key(std::getenv("ANSWER") ? std::getenv("ANSWER") : "4").Shot("judged"); for(int i=0;i<2000;++i) script.Line("wait 10"); script.Shot("after").Key("SPACE").Settle(40).Shot("end");
  script.Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER").Key("ENTER").Key("Y").Settle(20).Shot("saved").QuitDiscarding();
  const std::string disp = std::getenv("DISP") ? std::getenv("DISP") : "vga";
  const test::RunResult run = test::RunHarmovista({"--display=" + disp, "--midi-log=midi.log", "Maria.Dat"}, script.Text(), dir);
  // The exit code is printed, not asserted.
  std::printf("DIR %s exit %d\n%s\n", dir.c_str(), run.exitCode, run.err.c_str());
}
}

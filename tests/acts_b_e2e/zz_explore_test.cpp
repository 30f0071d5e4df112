/*
 * Runs the program through one scripted session of launching an activity, answering, saving and
 * quitting, and checks only the exit code.
 */
#include <gtest/gtest.h>
#include "e2e/e2e_support.h"
namespace hv {
TEST(Explore, Log) {
  const std::string dir = "/tmp/actsB_explore";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  test::WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(test::SetUpInstruments()));
  test::WriteStudentFile(dir + "/T.Dat", "Tester", {});
  test::Script s(test::kVgaScreen);
  s.Start().Key("ALT-A").Click(300, 78).Settle(400).Shot("q").Key("2").Settle(100).Shot("after");
  // T.Dat already exists, so the save asks before replacing it and Y must follow the second ENTER.
  s.Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER").Key("ENTER").Key("Y").Settle(20).QuitDiscarding();
  auto run = test::RunHarmovista({"--midi-log=midi.log", "T.Dat"}, s.Text(), dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
}
}

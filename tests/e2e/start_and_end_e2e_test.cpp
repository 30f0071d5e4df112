// The ways the real program starts and ends: the fatal stops with their lines and exit code 1,
// the command-line forms, and the exit banner after Quit.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "shell/startup.h"

namespace hv {
namespace {

using test::Script;

struct FatalCase {
  std::vector<std::string> args;
  const char* driverFile;  // a driver file the working folder holds, or null
  const char* message;
};

TEST(FatalStopE2e, MessagesAndExitCode) {
  const FatalCase cases[] = {
      // A driver the library does not carry needs its file; without it initialisation fails.
      {{"--display=att400"}, nullptr, "Graphics error"},
      {{"--display=ibm8514"}, nullptr, "Graphics error"},
      // With the file the screen opens, and the driver is refused.
      {{"--display=ibm8514"},
       "IBM8514.BGI",
       "Incompatible graphics driver - must be Herc/CGA/EGA/VGA."},
      {{"--display=pc3270"},
       "PC3270.BGI",
       "Incompatible graphics driver - must be Herc/CGA/EGA/VGA."},
      {{"--free-memory=10"}, nullptr, "Not enough free memory to run Harmovista."},
      {{"Bert.Dat", "/NORAND"},
       nullptr,
       "Incompatible graphics driver - must be Herc/CGA/EGA/VGA."},
      {{"a", "b", "c"}, nullptr, "Incompatible graphics driver - must be Herc/CGA/EGA/VGA."},
  };
  for (const FatalCase& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    const std::string dir = test::PreparedDir("fatal");
    if (c.driverFile != nullptr) test::WriteFileText(dir + "/" + c.driverFile, "driver");
    Script script(test::kVgaScreen);
    script.Settle(40);
    const test::RunResult run = test::RunHarmovista(c.args, script.Text(), dir);
    EXPECT_EQ(run.exitCode, 1) << shown << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "stderr: " << run.err;
    EXPECT_EQ(run.out.find("Harmovista Demo"), std::string::npos) << shown << run.out;
    test::RemoveWhenPassed(dir);
  }
}

TEST(FatalStopE2e, AWrongCommandLineStopsInTextMode) {
  const std::string dir = test::PreparedDir("fatal_text");
  // The screenshot is taken at the program's first wait for input after it: by then a wrong
  // command line has already ended the program, so no picture exists.
  Script script(test::kVgaScreen);
  script.Line("screenshot never").Settle(40);
  const test::RunResult run = test::RunHarmovista({"x.dat", "/norand"}, script.Text(), dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(FatalStopMessage(4)), std::string::npos) << run.err;
  test::RemoveWhenPassed(dir);
}

TEST(ExitE2e, QuitWithoutProgressWritesTheBanner) {
  const std::string dir = test::PreparedDir("quit");
  Script script(test::kVgaScreen);
  script.Start().Quit();
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(std::string(" Harmovista Demo ") + kExitNotice), std::string::npos)
      << run.out;
  test::RemoveWhenPassed(dir);
}

TEST(CommandLineE2e, TheSwitchInAnyCaseAndAFileNameAsTyped) {
  const std::string dir = test::PreparedDir("norand");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/NoRaNd"}, std::vector<std::string>{"/norand", "Anna.Dat"},
        std::vector<std::string>{"Anna.Dat"}}) {
    Script script(test::kVgaScreen);
    script.Start().Quit();
    const test::RunResult run = test::RunHarmovista(args, script.Text(), dir);
    EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
    EXPECT_NE(run.out.find(kExitNotice), std::string::npos) << args[0];
  }
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv

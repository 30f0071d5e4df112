// The ways the real program starts and ends: the fatal stops with their lines and exit code 1,
// the command-line forms, and the exit banner after Quit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>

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
       "IBM8514.DRV",
       "Incompatible graphics driver - must be Herc/CGA/EGA/VGA."},
      {{"--display=pc3270"},
       "PC3270.DRV",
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

TEST(FatalStopE2e, AKeyHeldOnTheMidiKeyboardIsSilenced) {
  const std::string dir = test::PreparedDir("fatal_held");
  Script script(test::kVgaScreen);
  // The interface passes the key through from the moment it answers at start-up.
  script.Line("midi 90 40 50").Settle(10);
  const test::RunResult run = test::RunHarmovista(
      {"--free-memory=10", "--midi-log=" + dir + "/midi.log"}, script.Text(), dir);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::string log = test::ReadFileText(dir + "/midi.log");
  const size_t on = log.find(" 90 40 50");
  ASSERT_NE(on, std::string::npos) << log;
  EXPECT_NE(log.find(" 90 40 00", on), std::string::npos) << log;  // its note-off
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

TEST(StartUpE2e, AReadOnlySetupFileIsStillRead) {
  const std::string dir = test::PreparedDir("read_only_setup");
  ASSERT_EQ(chmod((dir + "/Harmvst.Dat").c_str(), 0444), 0);
  Script script(test::kVgaScreen);
  script.Start().Shot("main").Quit();
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Its instrument table counts as set up: no first-run text screen, the main screen at once.
  test::PngImage main;
  ASSERT_TRUE(test::LoadPng(dir + "/main.png", main));
  EXPECT_EQ(main.width, 640);
  EXPECT_EQ(main.height, 480);
  chmod((dir + "/Harmvst.Dat").c_str(), 0644);
  test::RemoveWhenPassed(dir);
}

// Without a setup file the Hercules display takes its own colour defaults; a setup file read at
// start keeps its colours. Setup > Save To shows what the program holds.
TEST(StartUpE2e, HerculesColourDefaultsOnlyWithoutASetupFile) {
  struct Case {
    const char* display;
    bool setupFile;
    std::array<uint8_t, kColorSlots> expected;
  };
  const Case cases[] = {
      {"herc", false, HERCULES_COLOR_SCHEME},
      {"vga", false, DEFAULT_COLOR_SCHEME},
      {"herc", true, {15, 15, 15, 15, 15, 15, 15, 15, 0, 1, 12, 11, 14, 10, 14, 1, 12, 0}},
  };
  for (const Case& c : cases) {
    const std::string dir =
        c.setupFile ? test::PreparedDir("herc_colours") : test::MakeTempDir("hv_e2e_herc_colours");
    const test::Screen& screen =
        std::string(c.display) == "herc" ? test::kHercScreen : test::kVgaScreen;
    Script script(screen);
    // Without a setup file: the first-run notice (a key) and instrument page (Esc) come first.
    if (!c.setupFile) script.Settle(20).Key("SPACE").Key("ESC");
    script.Start();
    script.Key("ALT-S").Click(350, 78).Key("ENTER");  // Save To, keeping "Harmvst.Dat"
    if (c.setupFile) script.Key("Y");                 // replacing the file that is there
    script.Quit();
    const test::RunResult run =
        test::RunHarmovista({std::string("--display=") + c.display}, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << c.display << run.err;
    SetupRecord saved;
    const std::string text = test::ReadFileText(dir + "/Harmvst.Dat");
    ASSERT_TRUE(DecodeSetupFile(std::vector<uint8_t>(text.begin(), text.end()), saved))
        << c.display;
    for (int slot = 1; slot <= kColorSlots; ++slot) {
      EXPECT_EQ(saved.ColorSlot(slot), c.expected[slot - 1])
          << c.display << (c.setupFile ? " with" : " without") << " a setup file, slot " << slot;
    }
    test::RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv

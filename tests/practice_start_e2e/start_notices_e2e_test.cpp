// What a student is told where they look: no display stops the start in one line; a practice
// start saves the built-in synthesizer's setup at its first start and says that a key goes on;
// the host's problems come in a message box in the window; a save says where it went and leaves
// no question behind; the report opens through the desktop's opener or says where it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "setup/data_files.h"
#include "tests/practice_start_e2e/practice_start_e2e_support.h"

namespace hv {
namespace {

using test::Script;

constexpr int kHiLo = 1;

SetupRecord ReadSetupFile(const std::string& path) {
  SetupRecord record;
  const std::string text = test::ReadFileText(path);
  EXPECT_TRUE(DecodeSetupFile(std::vector<uint8_t>(text.begin(), text.end()), record)) << path;
  return record;
}

// The box of a message in the middle of the screen: what `told` shows and `after` no more.
void ExpectABoxThatGoes(const std::string& dir) {
  test::PngImage told, after;
  ASSERT_TRUE(test::LoadPng(dir + "/told.png", told));
  ASSERT_TRUE(test::LoadPng(dir + "/after.png", after));
  const test::Screen& s = test::kVgaScreen;
  EXPECT_GT(test::ChangedIn(told, after, s, 100, 120, 540, 230), 1000);
}

// An X display number no server listens on.
std::string UnusedDisplay() {
  for (int n = 90; n < 200; ++n) {
    if (!test::FileExists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
  }
  return ":199";
}

TEST(StartNoticesE2e, WithoutADisplayTheStartStopsInOneLineAndNothingSounds) {
  const std::vector<std::vector<std::string>> environments = {
      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
      {"DISPLAY=" + UnusedDisplay(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
      {"DISPLAY", "WAYLAND_DISPLAY=wayland-none", "SDL_VIDEODRIVER"},
  };
  for (const std::vector<std::string>& env : environments) {
    SCOPED_TRACE(env[0] + " " + env[1]);
    const std::string dir = test::PreparedDir("no_display");
    std::vector<std::string> all = env;
    all.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    test::ChildProcess child(HV_BINARY, {"--data-dir=" + dir, "--midi-log=" + dir + "/midi.log"},
                             dir, all);
    const test::RunResult run = child.Wait(20000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "harmovista: no display: set DISPLAY or use --headless\n");
    EXPECT_EQ(run.out, "");
    // Nothing was played: the interface never started.
    EXPECT_TRUE(!test::FileExists(dir + "/midi.log") ||
                test::ReadFileText(dir + "/midi.log").empty());
    test::Done(dir);
  }
}

// A first menu start with the built-in synthesizer: the title says a key goes on, the General
// MIDI table is saved without the notice and the table, and the next start (a plain one) comes
// straight to the main screen.
TEST(StartNoticesE2e, AFirstMenuStartSavesTheGeneralMidiSetupAndWelcomes) {
  const std::string dir = test::MakeTempDir("hv_e2e_first_menu_start");
  Script first(test::kVgaScreen);
  first.Settle(30).Shot("title").Key("SPACE").Settle(40).Shot("main").Quit();
  test::RunResult run = test::RunIn(dir, first, {"--menu"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "title", "title_press_any_key");
  const SetupRecord saved = ReadSetupFile(dir + "/Harmvst.Dat");
  // General MIDI: piano (program 0) in row 1, violin (40) in row 6, the drums on channel 10
  // with snare, bass drum, closed and open hi-hat.
  EXPECT_EQ(saved.Instrument(1).channel, 0);
  EXPECT_EQ(saved.Instrument(1).program, 0);
  EXPECT_EQ(saved.Instrument(6).program, 40);
  const int drums[4] = {38, 36, 42, 46};
  for (int row = 13; row <= 16; ++row) {
    EXPECT_EQ(saved.Instrument(row).channel, 9) << row;
    EXPECT_EQ(saved.Instrument(row).note, drums[row - 13]) << row;
  }

  Script second(test::kVgaScreen);
  second.Start().Shot("main_again").Quit();
  run = test::RunIn(dir, second, {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectSameAsReference(dir + "/main_again.png",
                              std::string(HV_TEST_DATA) + "/e2e/main_empty_Vga.png");
  test::Done(dir);
}

// A plain first start keeps the DOS program's first-run notice (a text screen).
TEST(StartNoticesE2e, APlainFirstStartStillShowsTheInstrumentNotice) {
  const std::string dir = test::MakeTempDir("hv_e2e_first_plain_start");
  Script script(test::kVgaScreen);
  script.Settle(20).Text("notice").Line("close").Settle(40);
  const test::RunResult run = test::RunIn(dir, script, {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(test::ReadFileText(dir + "/notice.txt").find("You have not yet setup your MIDI"),
            std::string::npos);
  EXPECT_FALSE(test::FileExists(dir + "/Harmvst.Dat"));
  test::Done(dir);
}

// A history in a folder that does not exist: the answer is judged, the activity goes on, and
// back on the main screen a box says why the answers are not kept.
TEST(StartNoticesE2e, AHistoryThatCannotBeWrittenIsToldInTheWindow) {
  const std::string dir = test::PreparedDir("history_told");
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kHiLo);
  test::Midi(script, {test::kKeyboardNoteOn, 79, 90});
  script.Key("K").Line("wait 6000").Key("ALT-B").Settle(40).Shot("told");
  script.Key("SPACE").Shot("after").QuitDiscarding();
  const test::RunResult run = test::RunHarmovista(
      {"--practice=1", "/NORAND", "--history=gone/Harmvst.sqlite"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("history"), std::string::npos) << run.err;
  // The box names the folder that is missing.
  test::ExpectPracticePicture(dir, "told", "history_told");
  ExpectABoxThatGoes(dir);
  test::Done(dir);
}

// A menu start whose data folder cannot be made opens its screens anyway, in the folder it was
// started in, and says so; a plain headless start still stops (DataFolderE2e).
TEST(StartNoticesE2e, ADataFolderThatCannotBeMadeIsToldInTheWindow) {
  const std::string dir = test::PreparedDir("data_folder_told");
  test::WriteFileText(dir + "/file", "not a folder");
  Script script(test::kVgaScreen);
  script.Start().Shot("told").Key("SPACE").Shot("after").Quit();
  test::WriteFileText(dir + "/script.txt", script.Text());
  test::ChildProcess child(HV_BINARY,
                           {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
                            "--menu", "--data-dir=" + dir + "/file/sub"},
                           dir, {"XDG_CONFIG_HOME=" + dir + "/config"});
  const test::RunResult run = child.Wait();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("cannot use the data folder " + dir + "/file/sub"), std::string::npos);
  ExpectABoxThatGoes(dir);
  test::ExpectPracticePicture(dir, "after", "main_vga");
  test::Done(dir);
}

// Every start: a save names its file below the staves, and Quit right after it ends at once
// (no "Discard your work?" for progress that is saved).
TEST(StartNoticesE2e, ASaveSaysWhereAndLeavesNoQuestion) {
  const std::string dir = test::PreparedStudentDir("save_told", {{3, {1, 2}}});
  Script script(test::kVgaScreen);
  script.Start();
  test::SaveStudent(script).Shot("saved");
  script.Key("ALT-F").Click(20, 95).Settle(40);  // Quit, nothing answered
  const test::RunResult run = test::RunIn(dir, script, {test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "saved", "saved_in_file");
  test::Done(dir);
}

// A fake desktop opener in DIR/bin (none when `body` is null), for a PATH that names that folder.
void PutOpener(const std::string& dir, const char* body) {
  std::filesystem::create_directories(dir + "/bin");
  if (body == nullptr) return;
  test::WriteFileText(dir + "/bin/xdg-open", body);
  chmod((dir + "/bin/xdg-open").c_str(), 0755);
}

// A menu start's script up to "Report in browser" chosen from the Practice menu.
Script ReportInBrowserChosen() {
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(7)).Settle(20);
  return script;
}

// Report in browser: the report is written into the data folder and handed to xdg-open.
TEST(StartNoticesE2e, TheReportOpensThroughTheDesktopsOpener) {
  const std::string dir = test::PreparedDir("report_opened");
  const std::string opener =
      "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" + dir + "/opened.txt\"\nexit 0\n";
  PutOpener(dir, opener.c_str());
  Script script = ReportInBrowserChosen();
  script.Shot("after").Quit();
  const test::RunResult run =
      test::RunWithEnvironment(dir, script, {"--menu"}, {"PATH=" + dir + "/bin:/usr/bin:/bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(test::ReadFileText(dir + "/opened.txt"), dir + "/Harmvst-report.html\n");
  EXPECT_NE(test::ReadFileText(dir + "/Harmvst-report.html").find("<html"), std::string::npos);
  test::ExpectPracticePicture(dir, "after", "main_vga");  // nothing is left on the screen
  test::Done(dir);
}

// An opener that stays, as xdg-open does when it runs the browser itself and waits for it: the
// program goes on after a short while and tells of no failure.
TEST(StartNoticesE2e, AnOpenerThatStaysIsTakenAsShowingTheReport) {
  const std::string dir = test::PreparedDir("report_opener_stays");
  const std::string opener = "#!/bin/sh\n: > \"" + dir + "/started\"\nexec sleep 8\n";
  PutOpener(dir, opener.c_str());
  Script script = ReportInBrowserChosen();
  script.Shot("after").Quit();
  const test::RunResult run =
      test::RunWithEnvironment(dir, script, {"--menu"}, {"PATH=" + dir + "/bin:/usr/bin:/bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(test::FileExists(dir + "/started"));
  test::ExpectPracticePicture(dir, "after", "main_vga");  // no box
  test::Done(dir);
}

// No opener on PATH, or one that fails: a box says where the report is.
TEST(StartNoticesE2e, WithoutAnOpenerABoxSaysWhereTheReportIs) {
  struct Case {
    const char* name;
    const char* opener;  // null: none on PATH
  };
  for (const Case& c : {Case{"none", nullptr}, Case{"failing", "#!/bin/sh\nexit 3\n"}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::PreparedDir(std::string("report_unopened_") + c.name);
    PutOpener(dir, c.opener);
    Script script = ReportInBrowserChosen();
    script.Shot("told").Key("SPACE").Shot("after").Quit();
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    test::WriteSetupFile(data);
    test::WriteFileText(dir + "/script.txt", script.Text());
    test::ChildProcess child(HV_BINARY,
                             {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
                              "--menu", "--data-dir=" + data},
                             dir, {"XDG_CONFIG_HOME=" + dir + "/config", "PATH=" + dir + "/bin"});
    const test::RunResult run = child.Wait();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(test::FileExists(data + "/Harmvst-report.html"));
    ExpectABoxThatGoes(dir);
    test::ExpectPracticePicture(dir, "after", "main_vga");
    test::Done(dir);
  }
}

}  // namespace
}  // namespace hv

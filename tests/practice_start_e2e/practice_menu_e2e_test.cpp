// The Practice menu of a practice start: opened by its Alt-letter and by a click on every kind
// of adapter, a level chosen there kept for the student's next start (which is then a practice
// start without any option), and the words said after right and wrong answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/practice_start_e2e/practice_start_e2e_support.h"

namespace hv {
namespace {

using test::Script;

constexpr int kHiLo = 1;
constexpr int kTriads = 7;

TEST(PracticeMenuE2e, OpensByAltRAndByAClickAndLeavesTheScreenAsItWas) {
  for (const test::Adapter& adapter : test::ThreeAdapters()) {
    SCOPED_TRACE(adapter.option);
    const std::string dir = test::PreparedDir(std::string("practice_menu_") + adapter.option);
    Script script(adapter.screen);
    script.Start().Shot("main");
    script.Key("ALT-R").Shot("by_key").Key("ESC").Shot("closed");
    script.Click(test::kPracticeTitleClickX, 10).Shot("by_click").RClick(300, 200);
    script.Shot("closed_again").Quit();
    const test::RunResult run =
        test::RunIn(dir, script, {"--menu", std::string("--display=") + adapter.option});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    test::ExpectSamePicture(dir + "/by_key.png", dir + "/by_click.png");
    test::ExpectSamePicture(dir + "/main.png", dir + "/closed.png");
    test::ExpectSamePicture(dir + "/main.png", dir + "/closed_again.png");
    test::ExpectPracticePicture(dir, "main", std::string("main_") + adapter.option);
    test::ExpectPracticePicture(dir, "by_key", std::string("menu_") + adapter.option);
    test::Done(dir);
  }
}

// The other five adapters: the menu as drawn there (its highlight moved one row down).
TEST(PracticeMenuE2e, IsDrawnOnEveryOtherAdapter) {
  struct Case {
    const char* option;
    test::Screen screen;
    const char* driverFile;
  };
  const Case cases[] = {{"ega", test::kEgaScreen, nullptr},
                        {"ega64", test::kEgaScreen, nullptr},
                        {"egamono", test::kEgaScreen, nullptr},
                        {"mcga", test::kCgaScreen, nullptr},
                        {"att400", test::kCgaScreen, "ATT400.DRV"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string dir = test::PreparedDir(std::string("practice_menu_") + c.option);
    if (c.driverFile != nullptr) test::WriteFileText(dir + "/" + c.driverFile, "driver");
    Script script(c.screen);
    script.Start().Shot("main").Key("ALT-R").Key("DOWN").Shot("menu").Key("ESC").Shot("closed");
    script.Quit();
    const test::RunResult run =
        test::RunIn(dir, script, {"--menu", std::string("--display=") + c.option});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    test::ExpectSamePicture(dir + "/main.png", dir + "/closed.png");
    test::ExpectPracticePicture(dir, "menu", std::string("menu_") + c.option);
    test::Done(dir);
  }
}

// Without a practice option, a remembered choice or --menu the menu bar has no Practice title
// and Alt-R does nothing.
TEST(PracticeMenuE2e, APlainStartHasNoPracticeMenu) {
  const std::string dir = test::PreparedDir("practice_menu_plain");
  Script script(test::kVgaScreen);
  script.Start().Shot("main").Key("ALT-R").Shot("after_alt_r");
  script.Click(test::kPracticeTitleClickX, 10).Shot("after_click").Quit();
  const test::RunResult run = test::RunIn(dir, script, {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectSameAsReference(dir + "/main.png",
                              std::string(HV_TEST_DATA) + "/e2e/main_empty_Vga.png");
  test::ExpectSamePicture(dir + "/main.png", dir + "/after_alt_r.png");
  test::ExpectSamePicture(dir + "/main.png", dir + "/after_click.png");
  EXPECT_FALSE(test::FileExists(dir + "/config/harmovista/practice.conf"));
  test::Done(dir);
}

// A choice kept for "No Name", every start's name before one is given, makes no plain start a
// practice start; a menu start takes it.
TEST(PracticeMenuE2e, TheUnnamedStudentsKeptChoiceWaitsForAPracticeStart) {
  const std::string dir = test::PreparedDir("practice_menu_unnamed");
  std::filesystem::create_directories(dir + "/config/harmovista");
  test::WriteFileText(dir + "/config/harmovista/practice.conf", "3\tNo Name\n");
  Script plain(test::kVgaScreen);
  plain.Start().Shot("plain").Quit();
  test::RunResult run = test::RunIn(dir, plain, {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectSameAsReference(dir + "/plain.png",
                              std::string(HV_TEST_DATA) + "/e2e/main_empty_Vga.png");
  Script menu(test::kVgaScreen);
  menu.Start().Key("ALT-R").Shot("menu").Key("ESC").Quit();
  run = test::RunIn(dir, menu, {"--menu"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "menu", "level3_kept_unnamed");
  test::Done(dir);
}

TEST(PracticeMenuE2e, ALevelChosenIsKeptForTheStudentsNextStart) {
  const std::string dir = test::PreparedStudentDir("practice_menu_kept", {});
  // First start, from the desktop menu: Level 3 chosen by a click, the menu opened again.
  Script first(test::kVgaScreen);
  first.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(3));
  first.Key("ALT-R").Shot("chosen").Key("ESC").Quit();
  test::RunResult run = test::RunIn(dir, first, {"--menu", test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Second start, plain: the student's kept choice makes it a practice start at Level 3.
  Script second(test::kVgaScreen);
  second.Start().Key("ALT-R").Shot("kept").Key("ESC");
  test::LaunchActivity(second, kHiLo).Shot("launched").Key("ALT-B").Settle(20);
  second.QuitDiscarding();
  run = test::RunIn(dir, second, {test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The menu opens the same, with Level 3 marked; only the first start says it was chosen.
  test::PngImage chosen, kept;
  ASSERT_TRUE(test::LoadPng(dir + "/chosen.png", chosen));
  ASSERT_TRUE(test::LoadPng(dir + "/kept.png", kept));
  const test::Screen& s = test::kVgaScreen;
  EXPECT_EQ(test::DifferingIn(chosen, kept, 0, 0, s.width - 1, s.DevY(220)), 0);
  EXPECT_GT(test::DifferingIn(chosen, kept, 0, s.DevY(227), s.width - 1, s.DevY(248)), 0);
  test::ExpectPracticePicture(dir, "chosen", "level3_chosen");
  test::ExpectPracticePicture(dir, "launched", "level3_launched");

  // Chosen by the keys this time: the menu opens on the kept choice, Level 1 is two rows up.
  Script third(test::kVgaScreen);
  third.Start().Key("ALT-R").Key("UP").Key("UP").Key("ENTER");
  third.Key("ALT-R").Shot("level1").Key("ESC").Quit();
  run = test::RunIn(dir, third, {test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "level1", "level1_chosen");
  test::Done(dir);
}

// A student is their student file: a second file under the same name has no kept choice of the
// first's, so its plain start stays a plain start.
TEST(PracticeMenuE2e, TwoFilesOfOneNameKeepTheirOwnChoices) {
  const std::string dir = test::PreparedStudentDir("practice_menu_two_files", {});
  test::WriteStudentFile(dir + "/Twin.Dat", test::kStudentName, {});
  Script first(test::kVgaScreen);
  first.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(3)).Quit();
  test::RunResult run = test::RunIn(dir, first, {"--menu", test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  Script twin(test::kVgaScreen);
  twin.Start().Shot("twin").Key("ALT-R").Shot("twin_alt_r").Quit();
  run = test::RunIn(dir, twin, {"Twin.Dat"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectSamePicture(dir + "/twin.png", dir + "/twin_alt_r.png");

  Script own(test::kVgaScreen);
  own.Start().Shot("own").Key("ALT-R").Shot("own_alt_r").Key("ESC").Quit();
  run = test::RunIn(dir, own, {test::kStudentFile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::PngImage ownShot, ownMenu;
  ASSERT_TRUE(test::LoadPng(dir + "/own.png", ownShot));
  ASSERT_TRUE(test::LoadPng(dir + "/own_alt_r.png", ownMenu));
  EXPECT_GT(test::DifferingIn(ownShot, ownMenu, 0, 0, test::kVgaScreen.width - 1,
                              test::kVgaScreen.DevY(220)),
            0)
      << "the first file's start is a practice start with its menu";
  test::Done(dir);
}

// A config folder that cannot be made (a file stands in its place): the level holds for the
// run, and the line says it is not kept.
TEST(PracticeMenuE2e, AChoiceThatCannotBeKeptIsSaidToHoldForThisRun) {
  const std::string dir = test::PreparedDir("practice_menu_unkept");
  test::WriteFileText(dir + "/not-a-folder", "a file");
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-R").Click(test::kPracticeRowX, test::PracticeRowY(2)).Shot("said");
  script.Quit();
  test::WriteFileText(dir + "/script.txt", script.Text());
  test::ChildProcess child(HV_BINARY,
                           {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
                            "--menu", "--data-dir=" + dir},
                           dir, {"XDG_CONFIG_HOME=" + dir + "/not-a-folder"});
  const test::RunResult run = child.Wait();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "said", "level2_for_this_run");
  test::Done(dir);
}

// Hi-Lo at level 1 under /NORAND: the instruction at the first problem, "Right!" after the
// first answer (the second note is above the first), "Not quite." after the second.
TEST(PracticeMenuE2e, WordsTellWhatToDoAndHowEachAnswerWasJudged) {
  for (const test::Adapter& adapter : test::ThreeAdapters()) {
    SCOPED_TRACE(adapter.option);
    const std::string dir = test::PreparedDir(std::string("practice_words_") + adapter.option);
    Script script(adapter.screen);
    script.Start();
    test::LaunchActivity(script, kHiLo).Shot("first");
    test::Midi(script, {test::kKeyboardNoteOn, 79, 90});
    script.Key("K").Shot("right").Line("wait 6000").Key("SPACE").Settle(20);
    test::Midi(script, {test::kKeyboardNoteOn, 41, 90});
    script.Key("K").Shot("wrong").Line("wait 6000").Key("SPACE").Settle(20);
    script.Key("ALT-B").Settle(20).QuitDiscarding();
    const test::RunResult run = test::RunIn(
        dir, script, {"--practice=1", std::string("--display=") + adapter.option, "/NORAND"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string name = adapter.option;
    test::ExpectPracticePicture(dir, "first", "hilo_instruction_" + name);
    test::ExpectPracticePicture(dir, "right", "hilo_right_" + name);
    test::ExpectPracticePicture(dir, "wrong", "hilo_wrong_" + name);
    test::Done(dir);
  }
}

// An activity that names its answers says the right one: Triads, a wrong box.
TEST(PracticeMenuE2e, AWrongAnswerNamesTheRightOneWhereTheActivityNamesAnswers) {
  const std::string dir = test::PreparedDir("practice_words_triads");
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kTriads);
  // Every box in turn until one is judged wrong: under /NORAND the right box is the same every
  // run, and box 1 is not it.
  script.Key("1").Settle(20).Shot("judged").Line("wait 6000").Key("SPACE").Settle(20);
  script.Key("ALT-B").Settle(20).QuitDiscarding();
  const test::RunResult run = test::RunIn(dir, script, {"--practice=1", "/NORAND"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectPracticePicture(dir, "judged", "triads_wrong");
  test::Done(dir);
}

}  // namespace
}  // namespace hv

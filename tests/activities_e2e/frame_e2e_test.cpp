// The activity frame in the real program, seen through Triads: Help during the question, the
// menus that stay closed, the question on every adapter, the keyboard alone, and closing the
// window while the boxes wait.
#include <gtest/gtest.h>

#include "triads_e2e.h"

namespace hv {
namespace {

using test::Script;
using namespace test::triads;
const test::Screen& kVga = test::kVgaScreen;

// Help from the question: the pull-down closed with Esc, then the activity's help screen; each
// time the triad and the four boxes stand again as before, and the allowance is unchanged.
TEST(FrameE2e, AfterHelpTheQuestionStandsAgainAndTheAllowanceIsKept) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script).Shot("question");
  script.Key("ALT-H").Shot("help_menu").Key("ESC").Shot("after_menu");
  // The fourth Help item is the running activity's help screen; a key leaves it.
  script.Key("ALT-H").Key("DOWN").Key("DOWN").Key("DOWN").Key("ENTER").Shot("help_screen");
  script.Key("SPACE").Settle(20).Shot("after_screen");
  script.Key("R").Settle(40).Key("R").Settle(40).Key("2").Settle(60);
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_help", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::PngImage question, menu, afterMenu, afterScreen;
  ASSERT_TRUE(test::LoadPng(run.dir + "/question.png", question));
  ASSERT_TRUE(test::LoadPng(run.dir + "/help_menu.png", menu));
  ASSERT_TRUE(test::LoadPng(run.dir + "/after_menu.png", afterMenu));
  ASSERT_TRUE(test::LoadPng(run.dir + "/after_screen.png", afterScreen));
  EXPECT_GT(test::DifferingPixels(question, menu), 1000);
  EXPECT_EQ(test::DifferingPixels(question, afterMenu), 0);
  // The help screen is a text screen; the main screen comes back as it was, but for the
  // problem number of the status line, which the main screen's redraw writes as 0.
  EXPECT_EQ(test::DifferingIn(question, afterScreen, 0, 0, kVga.width - 1, kVga.DevY(300)), 0);
  EXPECT_LT(test::DifferingPixels(question, afterScreen), 60);
  // One Replay is still allowed after Help, the second is ignored.
  EXPECT_EQ(ChordHearings(run.notes), 2);
  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 1);
  test::RemoveWhenPassed(run.dir);
}

// File, Activity and Setup stay closed while the question waits for its answer: each click or
// Alt-F flashes the title and buzzes (notes 96 and 97, four times each) and the screen is
// left as it was.
TEST(FrameE2e, TheClosedMenusBuzzAndStayClosed) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script).Shot("question");
  // Each refusal takes its flash and buzz (about 0.6 s) before the next comes.
  script.Click(20, 10).Settle(12).Key("ALT-F").Settle(12).Click(95, 10).Settle(12);
  script.Click(300, 10).Settle(12).Shot("refused");
  script.Key("2").Settle(60);
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const TriadsRun run = RunTriadsScript("triads_closed_menus", script);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  test::PngImage question, refused;
  ASSERT_TRUE(test::LoadPng(run.dir + "/question.png", question));
  ASSERT_TRUE(test::LoadPng(run.dir + "/refused.png", refused));
  EXPECT_EQ(test::DifferingPixels(question, refused), 0);
  // Buzzes between the question and the correct signal: 4 refusals of 4 strikes of each note.
  const std::vector<long> root = test::StrikeTimes(run.notes, kRoot);
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(test::StrikeTimes(run.notes, 96).size(), 16u);
  EXPECT_EQ(test::StrikeTimes(run.notes, 97).size(), 16u);
  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 1);
  test::RemoveWhenPassed(run.dir);
}

// The question with its boxes and labels on the other adapters; on CGA and MCGA the labels
// and digits stand a few units lower.
TEST(FrameE2e, TheQuestionOnEveryAdapter) {
  struct Adapter {
    const char* option;
    const char* name;
    test::Screen screen;
  };
  const Adapter adapters[] = {{"ega", "Ega", test::kEgaScreen},
                              {"cga", "Cga", test::kCgaScreen},
                              {"mcga", "Mcga", test::kCgaScreen},
                              {"herc", "Hercules", test::kHercScreen}};
  for (const Adapter& adapter : adapters) {
    Script script(adapter.screen);
    script.Start();
    LaunchTriads(script).Shot("question").Key("ALT-B").Settle(20);
    test::QuitByClick(script, "Y");
    const TriadsRun run =
        RunTriadsScript(std::string("triads_") + adapter.option, script, test::SetUpInstruments(),
                        {std::string("--display=") + adapter.option});
    ASSERT_EQ(run.result.exitCode, 0) << adapter.name << ": " << run.result.err;
    EXPECT_EQ(ChordHearings(run.notes), 1) << adapter.name;
    test::ExpectMatchesReference(run.dir + "/question.png",
                                 std::string("triads_question_") + adapter.name);
    test::RemoveWhenPassed(run.dir);
  }
}

// Without a mouse the keyboard does everything: the menu, the answer, the wait, File > Save.
TEST(FrameE2e, TheKeyboardAloneWithoutAMouse) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script).Shot("question").Key("3").Settle(140).Shot("pointer").Key("SPACE");
  script.Settle(20).Shot("after");
  // File > Save (two Down from "Load"), the name taken with Enter, "Replace it?" Yes.
  script.Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER").Key("ENTER").Key("Y").Settle(20);
  // File > Quit, two Down from the remembered "Save"; "Discard your work?" Yes.
  script.Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER").Key("Y").Settle(40);
  const TriadsRun run =
      RunTriadsScript("triads_no_mouse", script, test::SetUpInstruments(), {"--no-mouse"});
  EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ChordHearings(run.notes), 2);
  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", 7), 1, 0);

  test::PngImage question, pointer, after;
  ASSERT_TRUE(test::LoadPng(run.dir + "/question.png", question));
  ASSERT_TRUE(test::LoadPng(run.dir + "/pointer.png", pointer));
  ASSERT_TRUE(test::LoadPng(run.dir + "/after.png", after));
  // Box 3 inverted, the pointer beside box 2.
  EXPECT_GT(test::CountRgb(pointer, kVga.DevX(564), kVga.DevY(163), kVga.DevX(566), kVga.DevY(174),
                           0xFFFFFF),
            20);
  EXPECT_GT(test::CountRgb(pointer, kVga.DevX(584), kVga.DevY(127), kVga.width - 1, kVga.DevY(147),
                           test::SlotRgb(8)),
            30);
  // Back in Free Form Play, the staff empty again.
  EXPECT_GT(test::DifferingIn(question, after, 0, kVga.DevY(20), kVga.width - 1, kVga.DevY(240)),
            100);
  EXPECT_EQ(test::CountRgb(after, kVga.DevX(560), kVga.DevY(95), kVga.width - 1, kVga.DevY(210),
                           test::SlotRgb(4)),
            0);
  test::RemoveWhenPassed(run.dir);
}

// Closing the window while the boxes wait ends the activity as aBort does (no try counted, so
// the program ends at once); closing it in the wait after a wrong answer ends the wait, and the
// program asks before it discards the counted try.
TEST(FrameE2e, ClosingTheWindowEndsTheActivityAndThenTheProgram) {
  {
    Script script(kVga);
    script.Start();
    LaunchTriads(script).Line("close").Settle(60);
    const TriadsRun run = RunTriadsScript("triads_close_question", script);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(ChordHearings(run.notes), 1);
    EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
    test::RemoveWhenPassed(run.dir);
  }
  {
    Script script(kVga);
    script.Start();
    LaunchTriads(script).Key("4").Settle(140).Shot("pointer").Line("close").Settle(20);
    script.Shot("asked");
    script.Key("Y").Settle(40);
    const TriadsRun run = RunTriadsScript("triads_close_wait", script);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(ChordHearings(run.notes), 2);
    EXPECT_EQ(test::NotesLeftSounding(run.notes), 0);
    test::PngImage pointer, asked;
    ASSERT_TRUE(test::LoadPng(run.dir + "/pointer.png", pointer));
    ASSERT_TRUE(test::LoadPng(run.dir + "/asked.png", asked));
    // "Discard your work?" stands in its box over the staves.
    EXPECT_GT(test::DifferingIn(pointer, asked, kVga.DevX(220), kVga.DevY(175), kVga.DevX(420),
                                kVga.DevY(225)),
              500);
    test::RemoveWhenPassed(run.dir);
  }
}

}  // namespace
}  // namespace hv

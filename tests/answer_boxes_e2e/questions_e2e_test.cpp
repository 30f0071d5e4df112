// What the four activities show and count in common: the question with its boxes on every
// adapter, the same screen again after a help screen, and aBort (before the question, while
// answering, and in the wait after a wrong answer).
#include <gtest/gtest.h>

#include "answer_boxes_e2e.h"

namespace hv {
namespace {

using test::Script;

struct ActivityCase {
  int activity;
  const char* name;
  int hearMs;  // from the launch until the question has been heard
  int rightBox;
  int wrongBox;
  int replayMs;     // how long the second hearing after a wrong answer lasts
  int markNote;     // a note of every hearing (the tonic of Chord Progressions is not heard again)
  int markStrikes;  // how often one hearing strikes it
};
constexpr ActivityCase kCases[] = {
    {8, "arpeggio", 7000, 2, 3, 5000, 49, 2},
    {9, "fourchords", 3000, 1, 2, 1500, 63, 1},
    {10, "modes", 6000, 1, 3, 4500, 58, 2},
    {12, "progressions", 9000, 2, 4, 5000, 69, 2},
};

struct AdapterCase {
  const char* option;
  const char* name;
  test::Screen screen;
};
constexpr AdapterCase kAdapters[] = {
    {"vga", "Vga", test::kVgaScreen},        {"ega", "Ega", test::kEgaScreen},
    {"cga", "Cga", test::kCgaScreen},        {"mcga", "Mcga", test::kCgaScreen},
    {"herc", "Hercules", test::kHercScreen},
};

TEST(ActsBQuestionsE2e, EachQuestionWithItsBoxesOnEveryAdapter) {
  for (const AdapterCase& adapter : kAdapters) {
    for (const ActivityCase& c : kCases) {
      const std::string label = std::string(c.name) + "_" + adapter.name;
      Script script(adapter.screen);
      script.Start();
      test::Launch(script, c.activity);
      test::WaitMs(script, c.hearMs).Shot("question").Key("ALT-B").Settle(20);
      test::QuitByClick(script, "Y");
      const test::ActivityRun run =
          test::RunActivityScript("question_" + label, script, test::SetUpInstruments(),
                                  {std::string("--display=") + adapter.option, "/NORAND"});
      ASSERT_EQ(run.result.exitCode, 0) << label << ": " << run.result.err;
      test::ExpectMatchesReference(run.dir + "/question.png",
                                   c.name + std::string("_question_") + adapter.name);
      test::RemoveWhenPassed(run.dir);
    }
  }
}

TEST(ActsBQuestionsE2e, AfterAHelpScreenTheQuestionAndBoxesAreBackAndStillAnswer) {
  const test::Screen& vga = test::kVgaScreen;
  for (const ActivityCase& c : kCases) {
    Script script(vga);
    script.Start();
    test::Launch(script, c.activity);
    test::WaitMs(script, c.hearMs).Shot("question");
    // Help > Menus, then a key back to the activity.
    script.Key("ALT-H").Key("ENTER").Settle(20).Text("help").Key("SPACE").Settle(20).Shot(
        "after_help");
    script.Key(std::to_string(c.rightBox));
    test::WaitMs(script, 3000);
    test::SaveAndQuit(script);
    const test::ActivityRun run = test::RunActivityScript(std::string("help_") + c.name, script,
                                                          test::SetUpInstruments(), {"/NORAND"});
    ASSERT_EQ(run.result.exitCode, 0) << c.name << ": " << run.result.err;

    EXPECT_NE(test::ReadFileText(run.dir + "/help.txt").find("Menu Help"), std::string::npos)
        << c.name;
    test::PngImage question, afterHelp;
    ASSERT_TRUE(test::LoadPng(run.dir + "/question.png", question));
    ASSERT_TRUE(test::LoadPng(run.dir + "/after_help.png", afterHelp));
    // The staff with the question and the answer column as they were.
    EXPECT_EQ(test::DifferingIn(question, afterHelp, 0, vga.DevY(20), vga.width - 1, vga.DevY(240)),
              0)
        << c.name;
    const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", c.activity);
    EXPECT_EQ(tally.tries, 1) << c.name;
    EXPECT_EQ(tally.correct, 1) << c.name;
    test::RemoveWhenPassed(run.dir);
  }
}

// The Activity menu by keyboard: Down from the remembered entry to the activity's, then Enter.
Script& LaunchByKeys(Script& script, int downs) {
  script.Key("ALT-A");
  for (int i = 0; i < downs; ++i) script.Key("DOWN");
  return script;
}

TEST(ActsBQuestionsE2e, ABortBeforeAnsweringWithdrawsTheTryAndInTheWaitKeepsIt) {
  const test::Screen& vga = test::kVgaScreen;
  for (const ActivityCase& c : kCases) {
    Script script(vga);
    script.Start().Shot("main");
    // aBort waiting with the Enter that launches: the activity's first look at the keyboard
    // takes it, before anything is played.
    LaunchByKeys(script, c.activity - 1).Line("key ENTER").Line("key ALT-B").Settle(20);
    script.Shot("after_first");
    // aBort while the boxes wait for an answer.
    script.Key("ALT-A").Key("ENTER");
    test::WaitMs(script, c.hearMs).Key("ALT-B").Settle(20).Shot("after_loop");
    // A wrong answer, then aBort in the wait after the second hearing.
    script.Key("ALT-A").Key("ENTER");
    test::WaitMs(script, c.hearMs).Key(std::to_string(c.wrongBox));
    test::WaitMs(script, 4500 + c.replayMs).Key("ALT-B").Settle(20).Shot("after_wait");
    test::SaveAndQuit(script);
    const test::ActivityRun run = test::RunActivityScript(std::string("abort_") + c.name, script);
    ASSERT_EQ(run.result.exitCode, 0) << c.name << ": " << run.result.err;

    const ActivityTally tally = test::SavedTally(run.dir + "/Tess.Dat", c.activity);
    EXPECT_EQ(tally.tries, 1) << c.name;
    EXPECT_EQ(tally.correct, 0) << c.name;
    EXPECT_EQ(test::NotesLeftSounding(run.notes), 0) << c.name;
    // One wrong signal (its two notes) and no correct signal.
    int signals = 0;
    for (const test::NoteEvent& e : run.notes) {
      if (e.on && (e.note == 24 || e.note == 25)) ++signals;
      EXPECT_FALSE(e.on && e.note == 79) << c.name << ": the correct signal";  // its G5
    }
    EXPECT_EQ(signals, 2) << c.name;
    // Three hearings: the question of the second launch, and the question and its second
    // hearing in the third; the first launch sounds nothing.
    EXPECT_EQ(test::StrikeTimes(run.notes, c.markNote).size(), 3u * c.markStrikes) << c.name;

    test::PngImage main, afterFirst, afterLoop, afterWait;
    ASSERT_TRUE(test::LoadPng(run.dir + "/main.png", main));
    ASSERT_TRUE(test::LoadPng(run.dir + "/after_first.png", afterFirst));
    ASSERT_TRUE(test::LoadPng(run.dir + "/after_loop.png", afterLoop));
    ASSERT_TRUE(test::LoadPng(run.dir + "/after_wait.png", afterWait));
    // Each way out returns to an empty Free Form Play.
    EXPECT_EQ(test::DifferingPixels(main, afterFirst), 0) << c.name;
    EXPECT_EQ(test::DifferingPixels(main, afterLoop), 0) << c.name;
    EXPECT_EQ(test::ActivityLineDiffers(main, afterWait, vga), 0) << c.name;
    test::RemoveWhenPassed(run.dir);
  }
}

}  // namespace
}  // namespace hv

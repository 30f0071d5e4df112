// Melodic Shapes from the menu of the real program: the four shapes heard box by box, the
// drawn one, a Replay that presents them again within the allowance, a right answer after the
// whole presentation and a wrong one chosen early, with the tallies in the saved student file.
#include <gtest/gtest.h>

#include "activities/presented_examples/shapes.h"
#include "presented_examples_e2e.h"

namespace hv {
namespace {

using test::ActivityScript;
using test::Note;

constexpr int kShapes = 2;  // ActivityId

// The notes of shape s as the program computes them.
std::vector<int> ShapeNotes(int s) {
  MakeShape(s, ShapeSelectorOf(s));
  std::vector<int> notes;
  for (int j = 1; j <= 100; ++j) notes.push_back(82 - MelodicShapeTable[s][j]);
  return notes;
}

// Shape s heard from note `from`: its hundred notes, each sounding 38 ms of its 55 (speed 55,
// the default articulation).
void ExpectShape(const std::vector<Note>& notes, size_t from, int s) {
  ASSERT_GE(notes.size(), from + 100) << "shape " << s;
  EXPECT_EQ(test::Pitches(notes, from, 100), ShapeNotes(s)) << "shape " << s;
  for (size_t k = from; k < from + 100; ++k) {
    EXPECT_EQ(notes[k].off - notes[k].on, 38) << "shape " << s << " note " << k - from + 1;
    if (k > from) {
      EXPECT_EQ(notes[k].on - notes[k - 1].on, 55) << "shape " << s;
    }
  }
}

// The pause between two shapes of a presentation: the last note's rest, 1200 ms, and the
// presentation's polls.
void ExpectPauseBefore(const std::vector<Note>& notes, size_t next) {
  const long gap = notes[next].on - notes[next - 1].on;
  EXPECT_GE(gap, 55 + 1200);
  EXPECT_LT(gap, 55 + 1300);
}

TEST(MelodicShapesE2e, ReplayWithinTheAllowanceThenTheRightBox) {
  const std::string dir = test::StudentDir("shapes_right");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kShapes).Pass(27000).Shot("question");
  script.Press("R").Pass(28000).Shot("replayed");
  script.Press("R").Pass(2000);  // beyond replayCount 2: nothing
  script.Press("4").Pass(800).Shot("right").Pass(3000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::MidiLine> messages = test::ActivityMessagesIn(dir);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].bytes[0], 0xC0);  // the voice of the example first
  const std::vector<Note> notes = test::Notes(messages);
  ASSERT_EQ(notes.size(), 806u);
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 1; s <= 4; ++s) {
      const size_t from = static_cast<size_t>(400 * pass + 100 * (s - 1));
      ExpectShape(notes, from, s);
      if (s > 1) ExpectPauseBefore(notes, from);
    }
  }
  // The drawn shape, 4: its control points every ten notes.
  const int control[] = {23, 9, 14, 19, 24, 29, 34, 4, 9, 14};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(notes[300 + 10 * c].note, 82 - control[c]);
  EXPECT_TRUE(test::IsCorrectSignal(notes, 800));
  EXPECT_EQ(test::Sounding(notes), 0);

  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kShapes), 1, 1);

  // The boxes are cleared and presented again: the same picture after the Replay.
  test::PngImage question, replayed;
  ASSERT_TRUE(test::LoadPng(dir + "/question.png", question));
  ASSERT_TRUE(test::LoadPng(dir + "/replayed.png", replayed));
  EXPECT_EQ(test::DifferingPixels(question, replayed), 0);
  test::ExpectMatchesReference(dir + "/question.png", "shapes_question_Vga");
  test::ExpectMatchesReference(dir + "/right.png", "shapes_right_Vga");
  test::RemoveWhenPassed(dir);
}

TEST(MelodicShapesE2e, EarlyWrongChoiceShowsTheFourthBoxWithThePointer) {
  const std::string dir = test::StudentDir("shapes_wrong");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kShapes).Pass(2000);
  // During shape 1: the oKay icon (a buzz when the shape ends) and box 3, not yet presented.
  script.Click(420, 275).Press("3").Pass(6000);
  // During shape 2: box 1.
  script.Press("1").Pass(17000).Shot("wrong").Key("SPACE").Pass(1000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<Note> notes = test::Notes(test::ActivityMessagesIn(dir));
  // Shape 1, the buzz, shape 2, the wrong signal, and shape 4 heard a second time.
  ASSERT_EQ(notes.size(), 100u + 8u + 100u + 2u + 100u);
  ExpectShape(notes, 0, 1);
  EXPECT_TRUE(test::IsBuzz(notes, 100));
  ExpectShape(notes, 108, 2);
  EXPECT_TRUE(test::IsWrongSignal(notes, 208));
  ExpectShape(notes, 210, 4);
  // The second hearing follows the wrong signal (1800 ms on, 1000 ms after) and the pause.
  EXPECT_GE(notes[210].on - notes[208].on, 1800 + 1000 + 1500);
  EXPECT_EQ(test::Sounding(notes), 0);

  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kShapes), 1, 0);

  // Box 1 inverted, box 2 as presented, no box 3, box 4 drawn for the pointer beside it.
  test::PngImage wrong;
  ASSERT_TRUE(test::LoadPng(dir + "/wrong.png", wrong));
  const test::Screen& s = test::kVgaScreen;
  EXPECT_EQ(test::CountNotBlack(wrong, s.DevX(561), s.DevY(160), s.DevX(583), s.DevY(177)), 0);
  EXPECT_GT(test::CountNotBlack(wrong, s.DevX(586), s.DevY(189), s.DevX(604), s.DevY(207)), 20);
  EXPECT_EQ(test::CountNotBlack(wrong, s.DevX(586), s.DevY(108), s.DevX(604), s.DevY(186)), 0);
  test::ExpectMatchesReference(dir + "/wrong.png", "shapes_wrong_Vga");
  test::RemoveWhenPassed(dir);
}

TEST(MelodicShapesE2e, AChoiceDuringTheReplayLeavesOnlyTheBoxesPresentedAgain) {
  const std::string dir = test::StudentDir("shapes_replay_wrong");
  ActivityScript script(test::kVgaScreen);
  // Box 1 during the first shape of the Replay: the column was cleared, so only box 1 and then
  // box 4, for the pointer, are on the screen.
  script.Launch(kShapes).Pass(27000).Press("R").Pass(2000).Press("1").Pass(16000);
  script.Shot("wrong").Key("SPACE").Pass(1000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<Note> notes = test::Notes(test::ActivityMessagesIn(dir));
  ASSERT_EQ(notes.size(), 400u + 100u + 2u + 100u);
  ExpectShape(notes, 400, 1);
  EXPECT_TRUE(test::IsWrongSignal(notes, 500));
  ExpectShape(notes, 502, 4);
  EXPECT_EQ(test::Sounding(notes), 0);
  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kShapes), 1, 0);

  test::PngImage wrong;
  ASSERT_TRUE(test::LoadPng(dir + "/wrong.png", wrong));
  const test::Screen& s = test::kVgaScreen;
  EXPECT_GT(test::CountNotBlack(wrong, s.DevX(561), s.DevY(100), s.DevX(583), s.DevY(117)), 20);
  EXPECT_EQ(test::CountNotBlack(wrong, s.DevX(561), s.DevY(130), s.DevX(583), s.DevY(177)), 0);
  EXPECT_GT(test::CountNotBlack(wrong, s.DevX(561), s.DevY(190), s.DevX(583), s.DevY(207)), 20);
  EXPECT_GT(test::CountNotBlack(wrong, s.DevX(586), s.DevY(189), s.DevX(604), s.DevY(207)), 20);
  test::RemoveWhenPassed(dir);
}

// Every row of the staff area and the answer column (virtual y 60..250) is the same in both
// pictures.
void ExpectSameStaffArea(const test::PngImage& a, const test::PngImage& b) {
  const test::Screen& s = test::kVgaScreen;
  ASSERT_EQ(a.width, b.width);
  for (int y = s.DevY(60); y < s.DevY(250); ++y) {
    int differ = 0;
    for (int x = 0; x < s.width; ++x) differ += a.At(x, y) != b.At(x, y);
    EXPECT_EQ(differ, 0) << "row " << y;
  }
}

TEST(MelodicShapesE2e, HelpDuringThePresentationAndAfterItDrawsTheShapeAgain) {
  const std::string dir = test::StudentDir("shapes_help");
  ActivityScript script(test::kVgaScreen);
  // Alt-H during shape 1: the box poll after it opens the Help pull-down, Enter its first topic.
  script.Launch(kShapes).Pass(2000).Press("ALT-H").Press("ENTER").Pass(9000);
  script.TextDump("during").Key("SPACE").Pass(20000).Shot("presented");
  script.Key("ALT-H").Key("ENTER").Pass(500).TextDump("after").Key("SPACE").Pass(1000).Shot(
      "helped");
  script.Press("4").Pass(4000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_NE(test::ReadFileText(dir + "/during.txt").find("Menu Help"), std::string::npos);
  EXPECT_NE(test::ReadFileText(dir + "/after.txt").find("Menu Help"), std::string::npos);
  // The four shapes heard once each, the second after the help screen, then the right answer.
  const std::vector<Note> notes = test::Notes(test::ActivityMessagesIn(dir));
  ASSERT_EQ(notes.size(), 400u + 6u);
  for (int s = 1; s <= 4; ++s) ExpectShape(notes, static_cast<size_t>(100 * (s - 1)), s);
  EXPECT_GT(notes[100].on - notes[99].on, 4000);
  EXPECT_TRUE(test::IsCorrectSignal(notes, 400));

  test::PngImage presented, helped, reference;
  ASSERT_TRUE(test::LoadPng(dir + "/presented.png", presented));
  ASSERT_TRUE(test::LoadPng(dir + "/helped.png", helped));
  ASSERT_TRUE(test::LoadPng(std::string(HV_TEST_DATA) + "/e2e/shapes_question_Vga.png", reference));
  ExpectSameStaffArea(presented, reference);
  ExpectSameStaffArea(helped, reference);
  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kShapes), 1, 1);
  test::RemoveWhenPassed(dir);
}

TEST(MelodicShapesE2e, TheShapeOnTheOtherDisplays) {
  struct Case {
    const char* option;
    test::Screen screen;
  };
  for (const Case& c : {Case{"cga", test::kCgaScreen}, Case{"mcga", test::kCgaScreen},
                        Case{"herc", test::kHercScreen}, Case{"ega", test::kEgaScreen},
                        Case{"att400", test::kCgaScreen}}) {
    const std::string dir = test::StudentDir(std::string("shapes_") + c.option);
    test::WriteFileText(dir + "/ATT400.DRV", "driver");  // the AT&T driver comes as a file
    ActivityScript script(c.screen);
    script.Launch(kShapes).Pass(27000).Shot("question").Press("4").Pass(4000);
    script.SaveAndQuit();
    const test::RunResult run = test::RunOnDisplay(c.option, script, dir);
    ASSERT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
    EXPECT_EQ(test::SavedTally(dir + "/" + test::kStudentFile, kShapes).correct, 1) << c.option;
    test::ExpectMatchesReference(dir + "/question.png", std::string("shapes_question_") + c.option);
    test::RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv

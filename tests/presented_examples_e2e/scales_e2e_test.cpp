// Scales from the menu of the real program: C melodic minor written and heard up and down, the
// four labelled boxes, Replay within the allowance, a right and a wrong answer, aBort before
// answering, and the scale written again after Help, with the tallies of the saved file.
#include <gtest/gtest.h>

#include "platform/graphics/rgb.h"
#include "presented_examples_e2e.h"

namespace hv {
namespace {

using test::ActivityScript;
using test::Note;

constexpr int kScales = 5;  // ActivityId

// C melodic minor going up with A and B natural, coming down with B flat and A flat.
const std::vector<int> kMelodicMinor = {60, 62, 63, 65, 67, 69, 71, 72, 70, 68, 67, 65, 63, 62, 60};

// The scale heard from note `from`: fifteen notes, each half a beat (275 ms at speed 55) of
// which it sounds 192 ms (the default articulation).
void ExpectScale(const std::vector<Note>& notes, size_t from) {
  ASSERT_GE(notes.size(), from + 15);
  EXPECT_EQ(test::Pitches(notes, from, 15), kMelodicMinor);
  for (size_t k = from; k < from + 15; ++k) {
    EXPECT_EQ(notes[k].off - notes[k].on, 192) << k - from;
    if (k > from) {
      EXPECT_EQ(notes[k].on - notes[k - 1].on, 275) << k - from;
    }
  }
}

std::vector<Note> ActivityNotes(const std::string& dir) {
  return test::Notes(test::ActivityMessagesIn(dir));
}

// Every row of the staff area (virtual y 60..250) is the same in both pictures.
void ExpectSameStaffArea(const test::PngImage& a, const test::PngImage& b, const test::Screen& s) {
  ASSERT_EQ(a.width, b.width);
  for (int y = s.DevY(60); y < s.DevY(250); ++y) {
    int differ = 0;
    for (int x = 0; x < s.width; ++x) differ += a.At(x, y) != b.At(x, y);
    EXPECT_EQ(differ, 0) << "row " << y;
  }
}

// The lowest row with anything drawn in columns x1..x2, rows y1..y2, leaving out `skip`.
int LowestInk(const test::PngImage& image, int x1, int x2, int y1, int y2, int skip) {
  int lowest = -1;
  for (int y = y1; y <= y2; ++y) {
    if (y == skip) continue;
    for (int x = x1; x <= x2; ++x) {
      if (image.At(x, y) != 0) lowest = y;
    }
  }
  return lowest;
}

// Label 3 ("Harmonic", past the right edge of its box) stands on its baseline 159, 4 lower on
// CGA and MCGA; the digit of box 1 on its baseline 113, 5 lower there (below the box's frame). Text
// of the default font stands on the row above its baseline.
void ExpectLabelAndDigitRows(const test::PngImage& image, const test::Screen& s, bool twoColour,
                             const std::string& name) {
  const int labelBottom =
      LowestInk(image, s.DevX(583) + 1, s.DevX(562) + 63, s.DevY(140), s.DevY(170), -1);
  EXPECT_EQ(labelBottom, s.DevY(159 + (twoColour ? 4 : 0)) - 1) << name;
  // The shifted digit reaches one row below the box's frame; the label of box 2 may start there
  // on a 200-line screen when it is not shifted.
  const int digitBottom = LowestInk(image, s.DevX(568), s.DevX(568) + 7, s.DevY(101) + 1,
                                    s.DevY(116) + (twoColour ? 1 : 0), s.DevY(116));
  EXPECT_EQ(digitBottom, s.DevY(113 + (twoColour ? 5 : 0)) - 1) << name;
}

TEST(ScalesE2e, ReplayWithinTheAllowanceThenMelodicIsRight) {
  const std::string dir = test::StudentDir("scales_right");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kScales).Pass(5000).Shot("question");
  script.Press("R").Pass(5000).Press("R").Pass(1000);  // the second Replay is beyond the allowance
  // Neither the oKay icon nor "A" (no Arpegg here) does anything in the answer loop.
  script.Click(420, 275).Press("A").Pass(1000);
  script.Press("4").Pass(800).Shot("right").Pass(3000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::MidiLine> messages = test::ActivityMessagesIn(dir);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].bytes[0], 0xC0);
  const std::vector<Note> notes = test::Notes(messages);
  ASSERT_EQ(notes.size(), 15u + 15u + 6u);
  ExpectScale(notes, 0);
  ExpectScale(notes, 15);
  EXPECT_TRUE(test::IsCorrectSignal(notes, 30));
  EXPECT_EQ(test::Sounding(notes), 0);

  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kScales), 1, 1);
  test::PngImage question;
  ASSERT_TRUE(test::LoadPng(dir + "/question.png", question));
  ExpectLabelAndDigitRows(question, test::kVgaScreen, false, "vga");
  test::ExpectMatchesReference(dir + "/question.png", "scales_question_Vga");
  test::ExpectMatchesReference(dir + "/right.png", "scales_right_Vga");
  test::RemoveWhenPassed(dir);
}

TEST(ScalesE2e, NaturalIsWrongAndTheScaleIsHeardAgain) {
  const std::string dir = test::StudentDir("scales_wrong");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kScales).Pass(5000).Press("2").Pass(6000).Shot("wrong").Pass(3000);
  script.Key("SPACE").Pass(500);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<Note> notes = ActivityNotes(dir);
  ASSERT_EQ(notes.size(), 15u + 2u + 15u);
  ExpectScale(notes, 0);
  EXPECT_TRUE(test::IsWrongSignal(notes, 15));
  ExpectScale(notes, 17);
  EXPECT_GE(notes[17].on - notes[15].on, 1800 + 1000 + 1500);
  EXPECT_EQ(test::Sounding(notes), 0);

  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kScales), 1, 0);
  test::ExpectMatchesReference(dir + "/wrong.png", "scales_wrong_Vga");
  test::RemoveWhenPassed(dir);
}

TEST(ScalesE2e, AbortBeforeAnsweringWithdrawsTheTry) {
  const std::string dir = test::StudentDir("scales_abort");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kScales).Pass(5000).Key("ALT-B").Pass(1000).Shot("left");
  script.SaveAndQuit(false);
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<Note> notes = ActivityNotes(dir);
  ASSERT_EQ(notes.size(), 15u);  // the scale, and no signal
  ExpectScale(notes, 0);
  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kScales), 0, 0);
  // Back on the free-form pad with an empty staff: nothing in the notes colour.
  test::PngImage left;
  ASSERT_TRUE(test::LoadPng(dir + "/left.png", left));
  const test::Screen& s = test::kVgaScreen;
  const uint32_t notesColour = pc::EgaPaletteColor(PALETTE_TABLE[DEFAULT_COLOR_SCHEME[8 - 1]]);
  EXPECT_EQ(test::CountRgb(left, 0, s.DevY(60), s.width - 1, s.DevY(250), notesColour), 0);
  test::RemoveWhenPassed(dir);
}

TEST(ScalesE2e, HelpBeforeTheFirstPlayingAndInTheAnswerLoopWritesTheScaleAgain) {
  const std::string dir = test::StudentDir("scales_help");
  ActivityScript script(test::kVgaScreen);
  // Alt-H waits behind the Enter that launches: the activity's first input pass takes it.
  script.Launch(kScales).Press("ALT-H").Settle().Key("ENTER").Pass(500).Key("SPACE");
  script.Pass(5000).Shot("first");
  script.Key("ALT-H").Key("ENTER").Pass(500).Key("SPACE").Pass(1000).Shot("again");
  script.Press("4").Pass(4000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The scale is heard once, after the help screen.
  const std::vector<Note> notes = ActivityNotes(dir);
  ASSERT_EQ(notes.size(), 15u + 6u);
  ExpectScale(notes, 0);

  test::PngImage first, again, reference;
  ASSERT_TRUE(test::LoadPng(dir + "/first.png", first));
  ASSERT_TRUE(test::LoadPng(dir + "/again.png", again));
  ASSERT_TRUE(test::LoadPng(std::string(HV_TEST_DATA) + "/e2e/scales_question_Vga.png", reference));
  ExpectSameStaffArea(first, reference, test::kVgaScreen);
  ExpectSameStaffArea(again, reference, test::kVgaScreen);
  EXPECT_EQ(test::SavedTally(dir + "/" + test::kStudentFile, kScales).correct, 1);
  test::RemoveWhenPassed(dir);
}

TEST(ScalesE2e, TheScaleAndTheLabelsOnTheOtherDisplays) {
  struct Case {
    const char* option;
    test::Screen screen;
    bool twoColour;
  };
  for (const Case& c :
       {Case{"cga", test::kCgaScreen, true}, Case{"mcga", test::kCgaScreen, true},
        Case{"herc", test::kHercScreen, false}, Case{"ega", test::kEgaScreen, false},
        Case{"att400", test::kCgaScreen, false}}) {
    const std::string dir = test::StudentDir(std::string("scales_") + c.option);
    // The library does not carry the AT&T driver: it comes as a file in the working folder.
    test::WriteFileText(dir + "/ATT400.DRV", "driver");
    ActivityScript script(c.screen);
    script.Launch(kScales).Pass(5000).Shot("question").Press("4").Pass(4000);
    script.SaveAndQuit();
    const test::RunResult run = test::RunOnDisplay(c.option, script, dir);
    ASSERT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
    EXPECT_EQ(test::SavedTally(dir + "/" + test::kStudentFile, kScales).correct, 1) << c.option;
    test::PngImage question;
    ASSERT_TRUE(test::LoadPng(dir + "/question.png", question));
    ExpectLabelAndDigitRows(question, c.screen, c.twoColour, c.option);
    test::ExpectMatchesReference(dir + "/question.png", std::string("scales_question_") + c.option);
    test::RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv

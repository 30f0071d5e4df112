// Melodic Intervals in the real program: F4 written as a half note, F4 then E flat 5 played;
// the upper note written with the mouse and the accidental icons (right however it is spelt),
// or played on the MIDI keyboard; the name "Interval: Minor Seventh" after oKay, the right note
// shown after a wrong answer, and the tallies in the saved student file.
#include <gtest/gtest.h>

#include "staff_entry_e2e_support.h"

namespace hv {
namespace {

using test::kKeyboardNoteOn;
using test::Script;

constexpr int kActivity = 4;

struct Spelling {
  const char* name;
  const char* accidentalKey;  // F6..F10, or null for none
  int position;
  bool right;
};

TEST(MelodicIntervalsE2e, TheUpperNoteWrittenWithTheMouseIsJudgedByItsPitch) {
  for (const Spelling& c : {Spelling{"e_flat", "F9", 12, true}, Spelling{"d_sharp", "F7", 13, true},
                            Spelling{"e_natural", nullptr, 12, false}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::PreparedStudentDir(std::string("mi_mouse_") + c.name, {});
    const test::Screen& s = test::kVgaScreen;
    Script script(s);
    script.Start();
    test::LaunchActivity(script, kActivity).Shot("question");
    if (c.accidentalKey != nullptr) script.Key(c.accidentalKey).Click(350, test::RowY(c.position));
    script.Key("F2").Click(365, test::RowY(c.position)).Shot("answered").Key("K").Shot("named");
    script.Line("wait 6000").Shot("shown").Key("SPACE").Settle(20).Shot("after");
    test::SaveAndQuit(script);
    const test::RunResult run = test::RunScript(script, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
    EXPECT_EQ(test::Slice(notes, 0, 4), test::TwoNotesPattern(65, 75));
    if (c.right) {
      ASSERT_EQ(notes.size(), 16u);
      EXPECT_EQ(test::Slice(notes, 4, 12), test::CorrectSignalPattern());
    } else {
      ASSERT_EQ(notes.size(), 12u);
      EXPECT_EQ(test::Slice(notes, 4, 4), test::WrongSignalPattern());
      EXPECT_EQ(test::Slice(notes, 8, 4), test::TwoNotesPattern(65, 75));
    }
    EXPECT_EQ(test::SoundingAtEnd(notes), 0);

    const test::PngImage question = test::Picture(dir, "question");
    const test::PngImage named = test::Picture(dir, "named");
    const test::PngImage after = test::Picture(dir, "after");
    EXPECT_GT(test::NotesInkAt(question, s, test::NoteHeadAt(325, 18)), test::kHeadInk);  // F4
    // The name stands between the staves after oKay and is gone with the notes at the end.
    const test::VirtualRect band = test::NameBand();
    EXPECT_EQ(test::RgbIn(question, s, band.x1, band.y1, band.x2, band.y2, test::NotesRgb()), 0);
    EXPECT_GT(test::RgbIn(named, s, band.x1, band.y1, band.x2, band.y2, test::NotesRgb()), 100);
    EXPECT_EQ(test::RgbIn(after, s, 90, 90, 555, 215, test::NotesRgb()), 0);
    if (!c.right) {
      // E flat 5 shown where the student's E5 was, the name still standing.
      const test::PngImage shown = test::Picture(dir, "shown");
      EXPECT_GT(test::NotesInkAt(shown, s, test::NoteHeadAt(365, 12)), test::kHeadInk);
      EXPECT_GT(test::ChangedIn(test::Picture(dir, "answered"), shown, s, 335, 90, 352, 120), 10);
      EXPECT_GT(test::RgbIn(shown, s, band.x1, band.y1, band.x2, band.y2, test::NotesRgb()), 100);
      test::ExpectKeptPicture(dir, "question", "melodic_intervals_question");
      test::ExpectKeptPicture(dir, "shown", "melodic_intervals_shown");
    }

    test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, c.right ? 1 : 0);
    test::Done(dir);
  }
}

TEST(MelodicIntervalsE2e, TheNewestNoteFromTheMidiKeyboardIsTheAnswer) {
  const std::string dir = test::PreparedStudentDir("mi_midi", {});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  // E4 and E5 arrive together: only the newer one is written.
  test::Midi(script, {kKeyboardNoteOn, 64, 90, kKeyboardNoteOn, 76, 90});
  script.Shot("first");
  test::Midi(script, {kKeyboardNoteOn, 76, 90});
  test::Midi(script, {kKeyboardNoteOn, 38, 90});
  test::Midi(script, {kKeyboardNoteOn, 82, 90});
  test::Midi(script, {test::kKeyboardNoteOff, 76, 64});
  script.Shot("ignored");
  test::Midi(script, {test::kKeyboardController, 64, 127});  // oKay
  script.Shot("named").Line("wait 6000").Shot("shown").Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 12u);
  EXPECT_EQ(test::Slice(notes, 0, 4), test::TwoNotesPattern(65, 75));
  EXPECT_EQ(test::Slice(notes, 4, 4), test::WrongSignalPattern());
  EXPECT_EQ(test::Slice(notes, 8, 4), test::TwoNotesPattern(65, 75));

  const test::PngImage first = test::Picture(dir, "first");
  EXPECT_GT(test::NotesInkAt(first, s, test::NoteHeadAt(365, 12)), test::kHeadInk);  // E5
  EXPECT_EQ(test::NotesInkAt(first, s, test::NoteHeadAt(365, 19)), 0);               // no E4
  EXPECT_EQ(DifferingPixels(first, test::Picture(dir, "ignored")), 0);
  // E5 gives way to E flat 5: the same head, and a flat before it.
  const test::PngImage shown = test::Picture(dir, "shown");
  EXPECT_GT(test::NotesInkAt(shown, s, test::NoteHeadAt(365, 12)), test::kHeadInk);
  EXPECT_GT(test::ChangedIn(first, shown, s, 335, 90, 352, 120), 10);
  test::ExpectKeptPicture(dir, "first", "melodic_intervals_midi_answer");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 0);
  test::Done(dir);
}

}  // namespace
}  // namespace hv

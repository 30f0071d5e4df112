// Hi-Lo Game in the real program: middle C written as a half note, C4 then G4 played; a note
// below middle C written with the mouse is wrong and G4 is then shown; a note above it played on
// the MIDI keyboard is right. The tallies come back from the saved student file.
#include <gtest/gtest.h>

#include "staff_entry_e2e_support.h"

namespace hv {
namespace {

using test::kKeyboardNoteOn;
using test::Script;

constexpr int kActivity = 1;
// The tallies the student file starts with: another activity's pair must stay as it is.
const ActivityTally kOtherTally{3, 5};
constexpr int kOtherActivity = 9;

TEST(HiLoGameE2e, ANoteWrittenBelowIsWrongAndTheSecondNoteIsShown) {
  const std::string dir = test::PreparedStudentDir("hilo_mouse", {{kOtherActivity, kOtherTally}});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  // A half note on A3, below middle C, and oKay.
  script.Key("F2").Click(365, test::RowY(23)).Shot("answered").Key("K");
  script.Line("wait 6000").Shot("shown").Key("SPACE").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The question, the wrong signal, and the question once more.
  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 12u);
  EXPECT_EQ(test::Slice(notes, 0, 4), test::TwoNotesPattern(60, 67));
  EXPECT_EQ(test::Slice(notes, 4, 4), test::WrongSignalPattern());
  EXPECT_EQ(test::Slice(notes, 8, 4), test::TwoNotesPattern(60, 67));
  EXPECT_EQ(notes[8].ms - notes[4].ms, 2800);  // the signal and its pause
  EXPECT_EQ(test::SoundingAtEnd(notes), 0);

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage answered = test::Picture(dir, "answered");
  const test::PngImage shown = test::Picture(dir, "shown");
  // Middle C at 325; the student's A3 at 365; then G4 at 365 instead of it.
  EXPECT_GT(test::NotesInkAt(question, s, test::NoteHeadAt(325, 21)), test::kHeadInk);
  EXPECT_EQ(test::NotesInkAt(question, s, test::NoteHeadAt(365, 23)), 0);
  EXPECT_GT(test::NotesInkAt(answered, s, test::NoteHeadAt(365, 23)), test::kHeadInk);
  EXPECT_EQ(test::NotesInkAt(shown, s, test::NoteHeadAt(365, 23)), 0);
  EXPECT_GT(test::NotesInkAt(shown, s, test::NoteHeadAt(365, 17)), test::kHeadInk);
  EXPECT_GT(test::NotesInkAt(shown, s, test::NoteHeadAt(325, 21)), test::kHeadInk);
  // Back in Free Form Play the staff is empty.
  EXPECT_EQ(test::RgbIn(test::Picture(dir, "after"), s, 90, 90, 555, 215, test::NotesRgb()), 0);
  test::ExpectKeptPicture(dir, "question", "hi_lo_question");
  test::ExpectKeptPicture(dir, "shown", "hi_lo_shown");

  const auto tallies = test::SavedTallies(dir);
  EXPECT_EQ(tallies[kActivity - 1].tries, 1);
  EXPECT_EQ(tallies[kActivity - 1].correct, 0);
  EXPECT_EQ(tallies[kOtherActivity - 1].tries, kOtherTally.tries);
  EXPECT_EQ(tallies[kOtherActivity - 1].correct, kOtherTally.correct);
  test::Done(dir);
}

TEST(HiLoGameE2e, ANotePlayedAboveOnTheMidiKeyboardIsRight) {
  const std::string dir = test::PreparedStudentDir("hilo_midi", {{kActivity, {2, 4}}});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity);
  // Replay is granted once (replayCount 2); the second press plays nothing.
  script.Key("R").Settle(30).Key("R").Settle(30);
  test::Midi(script, {kKeyboardNoteOn, 48, 90});  // C3: below
  script.Shot("low");
  test::Midi(script, {kKeyboardNoteOn, 72, 90});  // C5 replaces it
  script.Shot("high");
  test::Midi(script, {kKeyboardNoteOn, 72, 90});  // the same note again: nothing
  script.Shot("repeated");
  test::Midi(script, {kKeyboardNoteOn, 38, 90});  // below the staff's notes
  test::Midi(script, {kKeyboardNoteOn, 82, 90});  // above them
  script.Shot("outside");
  test::Midi(script, {test::kKeyboardNoteOff, 72, 0});
  test::Midi(script, {kKeyboardNoteOn, 60, 0});  // a note-on of velocity 0 ends a note too
  script.Shot("released");
  test::Midi(script, {test::kKeyboardController, 64, 127});  // the pedal: oKay
  script.Settle(20).Shot("judged").Settle(60);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The question twice (one Replay), then the correct signal only.
  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 20u);
  EXPECT_EQ(test::Slice(notes, 0, 4), test::TwoNotesPattern(60, 67));
  EXPECT_EQ(test::Slice(notes, 4, 4), test::TwoNotesPattern(60, 67));
  EXPECT_EQ(test::Slice(notes, 8, 12), test::CorrectSignalPattern());
  EXPECT_EQ(test::SoundingAtEnd(notes), 0);

  const test::PngImage low = test::Picture(dir, "low");
  const test::PngImage high = test::Picture(dir, "high");
  EXPECT_GT(test::NotesInkAt(low, s, test::NoteHeadAt(365, 28)), test::kHeadInk);  // C3
  EXPECT_EQ(test::NotesInkAt(high, s, test::NoteHeadAt(365, 28)), 0);
  EXPECT_GT(test::NotesInkAt(high, s, test::NoteHeadAt(365, 14)), test::kHeadInk);  // C5
  // A repeated note, notes outside 39..81 and note ends change nothing.
  EXPECT_EQ(DifferingPixels(high, test::Picture(dir, "repeated")), 0);
  EXPECT_EQ(DifferingPixels(high, test::Picture(dir, "outside")), 0);
  EXPECT_EQ(DifferingPixels(high, test::Picture(dir, "released")), 0);
  test::ExpectKeptPicture(dir, "high", "hi_lo_midi_answer");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 5, 3);
  test::Done(dir);
}

}  // namespace
}  // namespace hv

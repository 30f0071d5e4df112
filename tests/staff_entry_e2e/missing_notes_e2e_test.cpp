// Missing Notes in the real program: F sharp 4, A4, B4, C sharp 5 played as a chord but
// written without A4; "Chord: Min sus4" after oKay; A4 written with the mouse or played on the
// MIDI keyboard is right; oKay with nothing written is wrong and A4 is then shown beside B4;
// Arpegg and Replay share one extra hearing; aBort withdraws the try.
#include <gtest/gtest.h>

#include "staff_entry_e2e_support.h"

namespace hv {
namespace {

using test::kKeyboardNoteOn;
using test::Script;

constexpr int kActivity = 11;
const std::vector<int> kChord = {66, 69, 71, 73};

// The three written notes: F sharp 4 and B4 at 325, C sharp 5 at 337.
void ExpectQuestionNotes(const test::PngImage& image) {
  const test::Screen& s = test::kVgaScreen;
  EXPECT_GT(test::NotesInkAt(image, s, test::NoteHeadAt(325, 18)), test::kHeadInk);
  EXPECT_GT(test::NotesInkAt(image, s, test::NoteHeadAt(325, 15)), test::kHeadInk);
  EXPECT_GT(test::NotesInkAt(image, s, test::NoteHeadAt(337, 14)), test::kHeadInk);
}

TEST(MissingNotesE2e, OkayWithNothingWrittenIsWrongAndTheMissingNoteIsShown) {
  const std::string dir = test::PreparedStudentDir("mn_nothing", {});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question").Key("K").Shot("named");
  script.Line("wait 6000").Shot("shown").Key("SPACE").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The chord, the wrong signal, 1700 ms after its pause the chord again.
  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 20u);
  EXPECT_EQ(test::Slice(notes, 0, 8), test::ChordPattern(kChord));
  EXPECT_EQ(test::Slice(notes, 8, 4), test::WrongSignalPattern());
  EXPECT_EQ(test::Slice(notes, 12, 8), test::ChordPattern(kChord));
  EXPECT_EQ(notes[12].ms - notes[8].ms, 2800 + 1700);
  EXPECT_EQ(test::SoundingAtEnd(notes), 0);

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage named = test::Picture(dir, "named");
  const test::PngImage shown = test::Picture(dir, "shown");
  ExpectQuestionNotes(question);
  EXPECT_EQ(test::NotesInkAt(question, s, test::NoteHeadAt(337, 16)), 0);
  EXPECT_EQ(test::NotesInkAt(question, s, test::NoteHeadAt(325, 16)), 0);
  const test::VirtualRect band = test::NameBand();
  EXPECT_GT(test::RgbIn(named, s, band.x1, band.y1, band.x2, band.y2, test::NotesRgb()), 100);
  // A4 beside B4, without an accidental; the question untouched.
  ExpectQuestionNotes(shown);
  EXPECT_GT(test::NotesInkAt(shown, s, test::NoteHeadAt(337, 16)), test::kHeadInk);
  EXPECT_EQ(test::ChangedIn(named, shown, s, 290, 119, 326, 128), 0);
  EXPECT_EQ(test::RgbIn(test::Picture(dir, "after"), s, 90, 90, 555, 215, test::NotesRgb()), 0);
  test::ExpectKeptPicture(dir, "question", "missing_notes_question");
  test::ExpectKeptPicture(dir, "shown", "missing_notes_shown");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 0);
  test::Done(dir);
}

TEST(MissingNotesE2e, TheMissingNoteWrittenWithTheMouseIsRight) {
  const std::string dir = test::PreparedStudentDir("mn_mouse", {});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity);
  script.Key("F1").Click(337, test::RowY(16)).Shot("answered").Key("K").Settle(60);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 20u);
  EXPECT_EQ(test::Slice(notes, 0, 8), test::ChordPattern(kChord));
  EXPECT_EQ(test::Slice(notes, 8, 12), test::CorrectSignalPattern());
  EXPECT_GT(test::NotesInkAt(test::Picture(dir, "answered"), s, test::NoteHeadAt(337, 16)),
            test::kHeadInk);

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 1);
  test::Done(dir);
}

TEST(MissingNotesE2e, ArpeggThenTheMissingNotePlayedOnTheMidiKeyboard) {
  const std::string dir = test::PreparedStudentDir("mn_midi", {{kActivity, {0, 2}}});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  // Arpegg plays the four notes one after another; the Replay after it is beyond the allowance.
  script.Key("A").Settle(50).Key("R").Settle(30);
  test::Midi(script, {kKeyboardNoteOn, 64, 90});  // E4: beside F sharp 4
  script.Shot("other");
  test::Midi(script, {kKeyboardNoteOn, 69, 90});  // A4 replaces it, beside B4
  script.Shot("answer");
  test::Midi(script, {kKeyboardNoteOn, 69, 90});
  test::Midi(script, {kKeyboardNoteOn, 90, 90});
  test::Midi(script, {test::kKeyboardNoteOff, 69, 0});
  script.Shot("ignored");
  test::Midi(script, {test::kKeyboardController, 64, 127});
  script.Shot("named").Settle(60);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 28u);
  EXPECT_EQ(test::Slice(notes, 0, 8), test::ChordPattern(kChord));
  EXPECT_EQ(test::Slice(notes, 8, 8), test::ArpeggioPattern(kChord));
  EXPECT_EQ(test::Slice(notes, 16, 12), test::CorrectSignalPattern());
  EXPECT_EQ(test::SoundingAtEnd(notes), 0);

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage other = test::Picture(dir, "other");
  const test::PngImage answer = test::Picture(dir, "answer");
  EXPECT_GT(test::NotesInkAt(other, s, test::NoteHeadAt(337, 19)), test::kHeadInk);  // E4
  EXPECT_EQ(test::NotesInkAt(answer, s, test::NoteHeadAt(337, 19)), 0);
  EXPECT_GT(test::NotesInkAt(answer, s, test::NoteHeadAt(337, 16)), test::kHeadInk);  // A4
  EXPECT_EQ(test::ChangedIn(question, answer, s, 290, 119, 326, 128), 0);  // no accidental
  ExpectQuestionNotes(answer);
  EXPECT_EQ(DifferingPixels(answer, test::Picture(dir, "ignored")), 0);
  test::ExpectKeptPicture(dir, "answer", "missing_notes_midi_answer");
  test::ExpectKeptPicture(dir, "named", "missing_notes_named");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 3, 1);
  test::Done(dir);
}

TEST(MissingNotesE2e, AbortWhileAnsweringWithdrawsTheTry) {
  const std::string dir = test::PreparedStudentDir("mn_abort", {{kActivity, {1, 2}}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity);
  test::Midi(script, {kKeyboardNoteOn, 69, 90});
  script.Key("ALT-B").Settle(20);
  // Back in Free Form Play: a pedal from the keyboard now does nothing.
  test::Midi(script, {test::kKeyboardController, 64, 127});
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 8u);  // the chord only: no signal
  EXPECT_EQ(test::Slice(notes, 0, 8), test::ChordPattern(kChord));
  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 2, 1);
  test::Done(dir);
}

}  // namespace
}  // namespace hv

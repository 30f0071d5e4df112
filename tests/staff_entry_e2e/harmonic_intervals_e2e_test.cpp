// Harmonic Intervals in the real program: A4 written as a whole note, A4 and D5 sounding
// together; Arpegg plays them one after the other within the same allowance as Replay; D5
// written with the mouse is right; a MIDI answer stands beside the question note when it is
// within two semitones of it; the right note shown after a wrong answer; the saved tallies.
#include <gtest/gtest.h>

#include "staff_entry_e2e_support.h"

namespace hv {
namespace {

using test::kKeyboardNoteOn;
using test::Script;

constexpr int kActivity = 6;

TEST(HarmonicIntervalsE2e, ArpeggThenTheUpperNoteWrittenWithTheMouse) {
  const std::string dir = test::PreparedStudentDir("hi_mouse", {{kActivity, {1, 1}}});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  // Arpegg uses up the one extra hearing: the Replay after it plays nothing.
  script.Key("A").Settle(30).Key("R").Settle(30);
  script.Key("F1").Click(320, test::RowY(13)).Shot("answered").Key("K").Shot("named");
  script.Settle(120).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 20u);
  EXPECT_EQ(test::Slice(notes, 0, 4), test::ChordPattern({69, 74}));
  EXPECT_EQ(test::Slice(notes, 4, 4), test::TwoNotesPattern(69, 74));
  EXPECT_EQ(test::Slice(notes, 8, 12), test::CorrectSignalPattern());
  EXPECT_EQ(test::SoundingAtEnd(notes), 0);

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage named = test::Picture(dir, "named");
  EXPECT_GT(test::NotesInkAt(question, s, test::NoteHeadAt(320, 16)), test::kHeadInk);  // A4
  EXPECT_GT(test::NotesInkAt(test::Picture(dir, "answered"), s, test::NoteHeadAt(320, 13)),
            test::kHeadInk);
  const test::VirtualRect band = test::NameBand();
  EXPECT_GT(test::RgbIn(named, s, band.x1, band.y1, band.x2, band.y2, test::NotesRgb()), 100);
  EXPECT_EQ(test::RgbIn(test::Picture(dir, "after"), s, 90, 90, 555, 215, test::NotesRgb()), 0);
  test::ExpectKeptPicture(dir, "question", "harmonic_intervals_question");
  test::ExpectKeptPicture(dir, "named", "harmonic_intervals_named");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 2, 2);
  test::Done(dir);
}

TEST(HarmonicIntervalsE2e, MidiAnswersTakeTheirColumnsByDistance) {
  const std::string dir = test::PreparedStudentDir("hi_midi", {});
  const test::Screen& s = test::kVgaScreen;
  Script script(s);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  test::Midi(script, {kKeyboardNoteOn, 70, 90});  // A sharp 4: beside the question note
  script.Shot("close");
  test::Midi(script, {kKeyboardNoteOn, 72, 90});  // C5: in the question's column
  script.Shot("far");
  test::Midi(script, {kKeyboardNoteOn, 72, 90});
  test::Midi(script, {kKeyboardNoteOn, 30, 90});
  test::Midi(script, {test::kKeyboardNoteOff, 72, 0});
  script.Shot("ignored");
  test::Midi(script, {0xCF, 5});  // a program change also confirms
  script.Shot("named").Line("wait 5000").Shot("shown").Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
  ASSERT_EQ(notes.size(), 12u);
  EXPECT_EQ(test::Slice(notes, 0, 4), test::ChordPattern({69, 74}));
  EXPECT_EQ(test::Slice(notes, 4, 4), test::WrongSignalPattern());
  EXPECT_EQ(test::Slice(notes, 8, 4), test::ChordPattern({69, 74}));
  EXPECT_EQ(test::SoundingAtEnd(notes), 0);

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage close = test::Picture(dir, "close");
  const test::PngImage far = test::Picture(dir, "far");
  // A sharp 4 shares the question's line but stands at 329, its sharp at 305.
  EXPECT_GT(test::NotesInkAt(close, s, test::NoteHeadAt(329, 16)), test::kHeadInk);
  EXPECT_EQ(test::NotesInkAt(question, s, test::NoteHeadAt(329, 16)), 0);
  EXPECT_GT(test::ChangedIn(question, close, s, 294, 115, 305, 131), 10);
  // C5 replaces it, in the question's column; the question note is whole again.
  EXPECT_GT(test::NotesInkAt(far, s, test::NoteHeadAt(320, 14)), test::kHeadInk);
  EXPECT_EQ(test::ChangedIn(question, far, s, 290, 119, 335, 128), 0);
  EXPECT_EQ(DifferingPixels(far, test::Picture(dir, "ignored")), 0);
  // D5 shown in the question's column.
  const test::PngImage shown = test::Picture(dir, "shown");
  EXPECT_GT(test::NotesInkAt(shown, s, test::NoteHeadAt(320, 13)), test::kHeadInk);
  EXPECT_EQ(test::NotesInkAt(shown, s, test::NoteHeadAt(320, 14)), 0);
  test::ExpectKeptPicture(dir, "close", "harmonic_intervals_midi_close");
  test::ExpectKeptPicture(dir, "shown", "harmonic_intervals_shown");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 0);
  test::Done(dir);
}

// Oops that takes away the question note flashes the Oops icon twice: once in the input poll,
// once more as the note is put back. Confirmed at once, the empty answer is wrong; its signal
// comes two flashes (2 x 96 ms) later than without the Oops.
TEST(HarmonicIntervalsE2e, OopsOnTheQuestionNoteFlashesTwiceAsItPutsItBack) {
  auto wrongSignalAt = [](const std::string& name, bool oops) {
    const std::string dir = test::PreparedStudentDir(name, {});
    Script script(test::kVgaScreen);
    script.Start();
    test::LaunchActivity(script, kActivity);
    if (oops) script.Line("key O");
    script.Key("K").Line("wait 5000").Key("SPACE").Settle(20);
    test::SaveAndQuit(script);
    const test::RunResult run = test::RunScript(script, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<test::NoteEvent> notes = test::ProgramNotes(dir);
    EXPECT_GE(notes.size(), 8u);
    if (notes.size() < 8) return -1L;
    EXPECT_EQ(test::Slice(notes, 4, 4), test::WrongSignalPattern()) << name;
    test::Done(dir);
    return notes[4].ms;
  };
  const long plain = wrongSignalAt("hi_no_oops", false);
  const long withOops = wrongSignalAt("hi_oops", true);
  EXPECT_EQ(withOops - plain, 2 * 96);
}

}  // namespace
}  // namespace hv

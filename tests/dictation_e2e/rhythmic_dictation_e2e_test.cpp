// Rhythmic Dictation in the real program: two bass staves; the rhythm two eighths, an eighth and
// two sixteenths, four sixteenths, two eighths and a quarter struck on the snare over a bass drum
// on every beat; the note values written with the mouse or the keyboard on either staff (a MIDI
// keyboard writes nothing here), judged, then the rhythm drawn on the other staff and played
// again, right or wrong. No mark is drawn after a wrong answer. The tallies come back from the
// saved student file.
#include <gtest/gtest.h>

#include "dictation_e2e.h"

namespace hv {
namespace {

using test::Click;
using test::NoteEvent;
using test::Script;

constexpr int kActivity = 13;
const ActivityTally kEarlier{4, 7};
constexpr long kBeatMs = 550;  // a quarter at the default speed

int SnareNote() {
  return test::SetUpInstruments().Instrument(13).note;
}
int BassDrumNote() {
  return test::SetUpInstruments().Instrument(14).note;
}

// The program's notes outside the interface's tracks, after the title music.
std::vector<NoteEvent> Notes(const std::string& dir) {
  return test::ProgramNoteEvents(test::ReadDictationLog(dir).outside);
}

// The snare strokes struck from each bass-drum stroke to the next: the notes of each beat.
std::vector<int> SnaresPerBeat(const std::vector<NoteEvent>& rhythm) {
  std::vector<int> counts;
  for (const NoteEvent& e : rhythm) {
    if (!e.on) continue;
    if (e.note == BassDrumNote()) counts.push_back(0);
    if (e.note == SnareNote() && !counts.empty()) ++counts.back();
  }
  return counts;
}

// One playing of the rhythm: 5 beats of about 550 ms (the player's sixteenths lose a fraction), a
// bass drum on each, 2, 3, 4, 2 and 1 snare strokes, every stroke ended at once.
void ExpectRhythm(const std::vector<NoteEvent>& rhythm) {
  ASSERT_EQ(rhythm.size(), 2u * (5 + 12));
  EXPECT_EQ(SnaresPerBeat(rhythm), (std::vector<int>{2, 3, 4, 2, 1}));
  long beat = 0;
  for (const NoteEvent& e : rhythm) {
    if (e.note == BassDrumNote() && e.on) {
      EXPECT_NEAR(static_cast<double>(e.ms), static_cast<double>(kBeatMs * beat), 5.0);
      ++beat;
    }
  }
  EXPECT_EQ(test::SoundingAtEnd(rhythm), 0);
}

// Eleven judged notes and the closing quarter, 20 units apart from x 150, on `position`.
std::vector<Click> RightRhythm(int position) {
  const char* values[] = {"F4", "F4", "F4", "F5", "F5", "F5", "F5", "F5", "F5", "F4", "F4", "F3"};
  std::vector<Click> clicks;
  for (int i = 0; i < 12; ++i) {
    clicks.push_back({150.0 + 20 * i, position + (i % 3), values[i]});
  }
  return clicks;
}

// Ink of the notes colour in a virtual rectangle of the VGA screen.
int Ink(const test::PngImage& image, double x1, double y1, double x2, double y2) {
  return test::RgbIn(image, test::kVgaScreen, x1, y1, x2, y2, test::NotesRgb());
}

// The answer's five beats from x 200, 55 apart, at row y (179 lower, 109 upper): the heads of
// each beat's first note and of its stem-down beat note 27 below (a head drawn at x, y has its
// middle about 13 units right of x and 4 above y).
void ExpectAnswerAt(const test::PngImage& image, double y) {
  for (int beat = 0; beat < 5; ++beat) {
    const double x = 200 + 55 * beat;
    EXPECT_GT(Ink(image, x + 8, y - 6, x + 18, y - 2), 4) << "beat " << beat + 1;
    EXPECT_GT(Ink(image, x + 8, y + 21, x + 18, y + 25), 4) << "beat mark " << beat + 1;
  }
}

TEST(RhythmicDictationE2e, TheRhythmWrittenWithTheMouseIsRightAndIsShownOnTheLowerStaff) {
  const std::string dir = test::PreparedStudentDir("rd_mouse", {{kActivity, kEarlier}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  test::WriteNotes(script, RightRhythm(14));
  script.Shot("answered").Key("K").Line("wait 6000").Shot("shown");
  script.Key("SPACE").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The rhythm, the correct signal, the rhythm again.
  const std::vector<NoteEvent> notes = Notes(dir);
  ASSERT_EQ(notes.size(), 34u + 12u + 34u);
  ExpectRhythm(test::Slice(notes, 0, 34));
  EXPECT_EQ(test::Slice(notes, 34, 12), test::CorrectSignalPattern());
  EXPECT_EQ(test::Slice(notes, 46, 34), test::Slice(notes, 0, 34));
  EXPECT_TRUE(test::ReadDictationLog(dir).performances.empty());

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage shown = test::Picture(dir, "shown");
  EXPECT_EQ(Ink(question, 90, 90, 555, 240), 0);
  ExpectAnswerAt(shown, 179);
  EXPECT_EQ(Ink(test::Picture(dir, "after"), 90, 90, 555, 240), 0);
  test::ExpectDictationPicture(dir, "question", "rhythmic_question");
  test::ExpectDictationPicture(dir, "shown", "rhythmic_right_shown");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], kEarlier.tries + 1,
                    kEarlier.correct + 1);
  test::Done(dir);
}

// The keyboard alone, on the lower staff, with a sixteenth too few. A MIDI keyboard neither
// writes nor confirms. The wrong signal, its pause of 1500 ms, the rhythm written on the upper
// staff and played again; nothing is drawn beside the staves.
TEST(RhythmicDictationE2e, AWrongRhythmWrittenWithTheKeysIsShownOnTheUpperStaffWithoutAMark) {
  const std::string dir = test::PreparedStudentDir("rd_keys", {{kActivity, kEarlier}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  test::Midi(script, {test::kKeyboardNoteOn, 48, 90});
  test::Midi(script, {test::kKeyboardController, 64, 127});
  test::Midi(script, {test::kKeyboardNoteOff, 48, 0});
  script.Shot("midi");
  // The crossbars start at middle C, x 320; an arrow key calls them up, the next ones move
  // them: one step down leaves the upper staff, 15 steps left go to x 170.
  script.Key("F4").Key("DOWN").Key("DOWN");
  for (int k = 0; k < 15; ++k) script.Key("LEFT");
  script.Key("ENTER");
  const char* values[] = {"F4", "F4", "F5", "F5", "F5", "F5", "F5", "F4", "F4", "F3"};
  std::string icon = "F4";
  for (const char* value : values) {
    if (icon != value) script.Key(value);
    icon = value;
    script.Key("RIGHT").Key("RIGHT").Key("RIGHT").Key("ENTER");
  }
  script.Shot("answered").Key("K").Line("wait 8000").Shot("shown");
  script.Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<NoteEvent> notes = Notes(dir);
  ASSERT_EQ(notes.size(), 34u + 4u + 34u);
  ExpectRhythm(test::Slice(notes, 0, 34));
  EXPECT_EQ(test::Slice(notes, 34, 4), test::WrongSignalPattern());
  EXPECT_EQ(test::Slice(notes, 38, 34), test::Slice(notes, 0, 34));
  EXPECT_EQ(notes[38].ms - notes[34].ms, 2800 + 1500);

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage answered = test::Picture(dir, "answered");
  const test::PngImage shown = test::Picture(dir, "shown");
  EXPECT_EQ(DifferingPixels(question, test::Picture(dir, "midi")), 0);
  // The student's notes on the lower staff only.
  EXPECT_EQ(Ink(answered, 90, 90, 555, 155), 0);
  EXPECT_GT(Ink(answered, 300, 160, 555, 215), 100);
  ExpectAnswerAt(shown, 109);
  // Nothing right of the staves, where the answer boxes of other activities stand.
  EXPECT_EQ(Ink(shown, 556, 19, 639, 249), 0);
  test::ExpectDictationPicture(dir, "shown", "rhythmic_wrong_shown");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], kEarlier.tries + 1, kEarlier.correct);
  test::Done(dir);
}

TEST(RhythmicDictationE2e, AbortWhileAnsweringWithdrawsTheTry) {
  const std::string dir = test::PreparedStudentDir("rd_abort", {{kActivity, kEarlier}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity);
  test::WriteNotes(script, {{200, 14, "F4"}});
  script.Key("ALT-B").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_EQ(Notes(dir).size(), 34u);  // the rhythm only: no signal
  EXPECT_EQ(Ink(test::Picture(dir, "after"), 90, 90, 555, 240), 0);
  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], kEarlier.tries, kEarlier.correct);
  test::Done(dir);
}

// An aBort in the wait after the answer keeps the try; Replay is granted once.
TEST(RhythmicDictationE2e, ReplayIsGrantedOnceAndAbortAfterTheAnswerKeepsTheTry) {
  const std::string dir = test::PreparedStudentDir("rd_replay", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity);
  script.Key("R").Line("wait 3000").Key("R").Line("wait 3000");
  script.Key("K").Line("wait 8000").Key("ALT-B").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<NoteEvent> notes = Notes(dir);
  ASSERT_EQ(notes.size(), 34u * 3 + 4u);
  ExpectRhythm(test::Slice(notes, 34, 34));
  EXPECT_EQ(test::Slice(notes, 68, 4), test::WrongSignalPattern());
  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 0);
  test::Done(dir);
}

}  // namespace
}  // namespace hv

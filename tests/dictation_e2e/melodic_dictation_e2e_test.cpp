// Melodic Dictation in the real program: F major with one flat on both treble staves; the tonic
// in two octaves, then C4 D4 C4 E4 G4 F4 over a bass-drum click played by the interface at
// tempo 140; the melody written with the mouse or the keyboard (a MIDI keyboard writes nothing
// here), judged for rhythm and pitch with its message, then drawn beamed on the other staff and
// played again. The tallies come back from the saved student file.
#include <gtest/gtest.h>

#include "dictation_e2e.h"

namespace hv {
namespace {

using test::Click;
using test::NoteEvent;
using test::Script;

constexpr int kActivity = 14;
constexpr int kTempo = 140;  // (125 - 55) x 2 at the default speed
const ActivityTally kEarlier{2, 5};

// The click's note, from the instrument table of the prepared setup.
int ClickNote() {
  return test::SetUpInstruments().Instrument(14).note;
}

// The melody at the default (Legato) articulation: quarters sound 59 ticks, eighths 29.
const std::vector<std::pair<int, NoteEvent>> kMelody = {
    {0, {0, 60, true}},   {59, {0, 60, false}},  {120, {0, 62, true}}, {149, {0, 62, false}},
    {180, {0, 60, true}}, {209, {0, 60, false}}, {240, {0, 64, true}}, {299, {0, 64, false}},
    {360, {0, 67, true}}, {419, {0, 67, false}}, {480, {0, 65, true}}, {539, {0, 65, false}}};

std::vector<std::pair<int, NoteEvent>> ClickTicks() {
  std::vector<std::pair<int, NoteEvent>> ticks;
  for (int beat = 0; beat < 5; ++beat) {
    ticks.push_back({120 * beat, {0, ClickNote(), true}});
    ticks.push_back({120 * beat + 59, {0, ClickNote(), false}});
  }
  return ticks;
}

// One performance: the melody and the click at their ticks.
void ExpectPerformance(const test::Performance& p, int tempo = kTempo) {
  const std::vector<NoteEvent> events = test::ProgramNoteEvents(p.lines);
  test::ExpectAtTicks(test::NotesOf(events, ClickNote(), true), p.startMs, kMelody, tempo);
  test::ExpectAtTicks(test::NotesOf(events, ClickNote()), p.startMs, ClickTicks(), tempo);
}

// The correct melody written with the mouse, from x 250; `lower` puts it on the lower staff.
std::vector<Click> RightMelody(bool lower) {
  const int o = lower ? 12 : 0;
  return {{250, 21 + o, "F3"}, {280, 20 + o, "F4"}, {310, 21 + o, "F4"},
          {340, 19 + o, "F3"}, {370, 17 + o, "F3"}, {400, 18 + o, "F3"}};
}

// Ink of the answer's head for position p (upper staff below 22) at x: the head's middle rows.
int AnswerHeadInk(const test::PngImage& image, int p, double x) {
  const double y =
      p < 22 ? static_cast<int>((p - 10) * 4.5) + 100 : static_cast<int>((p - 22) * 4.5) + 170;
  return test::RgbIn(image, test::kVgaScreen, x - 8, y - 5, x + 1, y - 3, test::NotesRgb());
}

constexpr double kAnswerX[] = {200, 280, 320, 360, 440, 520};
constexpr int kMelodyPositions[] = {21, 20, 21, 19, 17, 18};

void ExpectAnswerOn(const test::PngImage& image, int offset) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_GT(AnswerHeadInk(image, kMelodyPositions[i] + offset, kAnswerX[i]), test::kHeadInk)
        << "note " << i + 1;
  }
}

// Ink in the band where the message is written, and its last column with ink.
int MessageInk(const test::PngImage& image) {
  return test::RgbIn(image, test::kVgaScreen, 80, 226, 400, 237, test::NotesRgb());
}

// The flat of F major on the B line of each treble staff, before the first note.
int FlatInk(const test::PngImage& image, int position) {
  return test::RgbIn(image, test::kVgaScreen, 115, test::RowY(position) - 8, 140,
                     test::RowY(position) + 3, test::NotesRgb());
}

TEST(MelodicDictationE2e, TheMelodyWrittenWithTheMouseIsRightAndIsShownOnTheLowerStaff) {
  const std::string dir = test::PreparedStudentDir("md_mouse", {{kActivity, kEarlier}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  test::WriteNotes(script, RightMelody(false));
  script.Shot("answered").Key("K").Line("wait 5000").Shot("shown");
  script.Key("SPACE").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The tonic in two octaves for 1100 ms, a second later the melody; after oKay the correct
  // signal and the melody once more.
  const test::DictationLog log = test::ReadDictationLog(dir);
  const std::vector<NoteEvent> outside = test::ProgramNoteEvents(log.outside);
  ASSERT_EQ(outside.size(), 16u);
  EXPECT_EQ(
      test::Slice(outside, 0, 4),
      (std::vector<NoteEvent>{{0, 53, true}, {0, 41, true}, {1100, 53, false}, {1100, 41, false}}));
  EXPECT_EQ(test::Slice(outside, 4, 12), test::CorrectSignalPattern());
  ASSERT_EQ(log.performances.size(), 2u);
  EXPECT_EQ(log.performances[0].startMs - outside[0].ms, 2100);
  ExpectPerformance(log.performances[0]);
  ExpectPerformance(log.performances[1]);
  EXPECT_GE(log.performances[1].startMs, outside[15].ms);
  EXPECT_EQ(test::SoundingAtEnd(test::ProgramNotes(dir)), 0);

  const test::PngImage question = test::Picture(dir, "question");
  const test::PngImage shown = test::Picture(dir, "shown");
  EXPECT_GT(FlatInk(question, 16), 10);
  EXPECT_GT(FlatInk(question, 28), 10);
  EXPECT_EQ(FlatInk(question, 16), FlatInk(question, 28));
  ExpectAnswerOn(shown, 12);
  EXPECT_EQ(MessageInk(shown), 0);
  // Back in Free Form Play the staff is empty.
  EXPECT_EQ(test::RgbIn(test::Picture(dir, "after"), test::kVgaScreen, 90, 90, 555, 240,
                        test::NotesRgb()),
            0);
  test::ExpectDictationPicture(dir, "question", "melodic_question");
  test::ExpectDictationPicture(dir, "shown", "melodic_right_shown");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], kEarlier.tries + 1,
                    kEarlier.correct + 1);
  test::Done(dir);
}

struct WrongCase {
  const char* name;
  std::vector<Click> written;
  int messageLength;  // characters of the message
  int answerOffset;   // 12: the answer on the lower staff
  const char* picture;
};

class MelodicDictationWrongE2e : public ::testing::TestWithParam<WrongCase> {};

TEST_P(MelodicDictationWrongE2e, TheMessageNamesTheErrorAndIsErasedAfterTheWait) {
  const WrongCase& c = GetParam();
  const std::string dir = test::PreparedStudentDir(std::string("md_") + c.name, {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity);
  test::WriteNotes(script, c.written);
  script.Key("K").Line("wait 6000").Shot("shown").Key("SPACE").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const test::DictationLog log = test::ReadDictationLog(dir);
  const std::vector<NoteEvent> outside = test::ProgramNoteEvents(log.outside);
  ASSERT_EQ(outside.size(), 8u);
  EXPECT_EQ(test::Slice(outside, 4, 4), test::WrongSignalPattern());
  ASSERT_EQ(log.performances.size(), 2u);
  ExpectPerformance(log.performances[1]);

  // The message in the default font from virtual x 85: its last inked column lies within its
  // last character.
  const test::PngImage shown = test::Picture(dir, "shown");
  const test::Screen& s = test::kVgaScreen;
  const int start = s.DevX(85);
  const int end = start + 8 * c.messageLength;
  EXPECT_GT(test::CountRgb(shown, end - 8, s.DevY(226), end - 1, s.DevY(237), test::NotesRgb()), 0);
  EXPECT_EQ(test::CountRgb(shown, end, s.DevY(226), s.DevX(560), s.DevY(237), test::NotesRgb()), 0);
  ExpectAnswerOn(shown, c.answerOffset);
  EXPECT_EQ(MessageInk(test::Picture(dir, "after")), 0);
  test::ExpectDictationPicture(dir, "shown", c.picture);

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 0);
  test::Done(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MelodicDictationWrongE2e,
    ::testing::Values(
        // The right pitches in quarters: "Error in Rhythm.", the answer on the lower staff.
        WrongCase{"Rhythm",
                  {{250, 21, "F3"},
                   {280, 20, "F3"},
                   {310, 21, "F3"},
                   {340, 19, "F3"},
                   {370, 17, "F3"},
                   {400, 18, "F3"}},
                  16,
                  12,
                  "melodic_rhythm_error"},
        // The right rhythm on the lower staff with G4 for E4: "Error in Pitch.", the answer on
        // the upper staff.
        WrongCase{"Pitch",
                  {{250, 33, "F3"},
                   {280, 32, "F4"},
                   {310, 33, "F4"},
                   {340, 29, "F3"},
                   {370, 29, "F3"},
                   {400, 30, "F3"}},
                  15,
                  0,
                  "melodic_pitch_error"},
        // Four notes only: "Error in Rhythm and Pitch.".
        WrongCase{"RhythmAndPitch",
                  {{250, 21, "F3"}, {280, 20, "F4"}, {310, 21, "F4"}, {340, 19, "F3"}},
                  26,
                  12,
                  "melodic_both_errors"}),
    [](const ::testing::TestParamInfo<WrongCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

// The keyboard alone: the crossbars (an arrow key starts them, Enter writes the current icon at
// their crossing). A MIDI keyboard neither writes nor confirms here. One Replay is granted; the
// tonic is not sounded again.
TEST(MelodicDictationE2e, TheKeyboardAloneWritesTheAnswerAndReplayIsGrantedOnce) {
  const std::string dir = test::PreparedStudentDir("md_keys", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity).Shot("question");
  script.Line("wait 2500").Key("R").Line("wait 3000").Key("R").Line("wait 3000");
  test::Midi(script, {test::kKeyboardNoteOn, 65, 90});
  test::Midi(script, {test::kKeyboardController, 64, 127});
  test::Midi(script, {test::kKeyboardNoteOff, 65, 0});
  script.Shot("midi");
  // The crossbars start at middle C, x 320.
  script.Key("F3").Key("DOWN").Key("ENTER");                                       // C4
  script.Key("F4").Key("RIGHT").Key("RIGHT").Key("RIGHT").Key("UP").Key("ENTER");  // D4
  script.Key("RIGHT").Key("RIGHT").Key("RIGHT").Key("DOWN").Key("ENTER");          // C4
  script.Key("F3").Key("RIGHT").Key("RIGHT").Key("RIGHT").Key("UP").Key("UP").Key("ENTER");
  script.Key("RIGHT").Key("RIGHT").Key("RIGHT").Key("UP").Key("UP").Key("ENTER");  // G4
  script.Key("RIGHT").Key("RIGHT").Key("RIGHT").Key("DOWN").Key("ENTER");          // F4
  script.Shot("answered").Key("K").Line("wait 5000").Shot("shown").Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const test::DictationLog log = test::ReadDictationLog(dir);
  const std::vector<NoteEvent> outside = test::ProgramNoteEvents(log.outside);
  ASSERT_EQ(outside.size(), 16u);  // the tonic once, the correct signal
  EXPECT_EQ(test::Slice(outside, 4, 12), test::CorrectSignalPattern());
  ASSERT_EQ(log.performances.size(), 3u);
  for (const test::Performance& p : log.performances) ExpectPerformance(p);

  const test::PngImage question = test::Picture(dir, "question");
  EXPECT_EQ(DifferingPixels(question, test::Picture(dir, "midi")), 0);
  ExpectAnswerOn(test::Picture(dir, "shown"), 12);
  test::ExpectDictationPicture(dir, "answered", "melodic_keys_answered");

  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 1);
  test::Done(dir);
}

// The activity's help screen wipes the graphics screen; back from it the staves show the key
// signature and the notes written so far (middle C below the lower staff too) as before, and so
// they do after Oops has redrawn a staff. The answer goes on.
TEST(MelodicDictationE2e, AfterHelpTheKeySignatureAndTheWrittenNotesAreShownAgain) {
  const std::string dir = test::PreparedStudentDir("md_help", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity);
  const std::vector<Click> melody = RightMelody(true);
  test::WriteNotes(script, {melody.begin(), melody.begin() + 3});
  script.Shot("before");
  // Help, its last item ("Activity"), the help text, any key.
  script.Key("ALT-H").Key("UP").Key("ENTER").Text("help").Key("SPACE").Settle(20).Shot("back");
  // Wrong notes beside the flats, taken back with Oops and a right click: their staves are
  // redrawn.
  test::WriteNotes(script, {{142, 16, "F3"}});
  script.Key("O");
  test::WriteNotes(script, {{142, 28, "F3"}});
  script.RClick(142, test::RowY(28)).Shot("oops");
  test::WriteNotes(script, {melody.begin() + 3, melody.end()});
  script.Key("K").Line("wait 5000").Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_NE(test::ReadFileText(dir + "/help.txt").find("Melodic Dictation"), std::string::npos);
  const test::PngImage before = test::Picture(dir, "before");
  const test::PngImage back = test::Picture(dir, "back");
  EXPECT_EQ(test::ChangedIn(before, back, test::kVgaScreen, 0, 19, 639, 249), 0);
  EXPECT_GT(FlatInk(back, 16), 10);
  EXPECT_EQ(test::ChangedIn(before, test::Picture(dir, "oops"), test::kVgaScreen, 0, 19, 639, 249),
            0);
  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], 1, 1);
  test::Done(dir);
}

// "-" three times while answering: speed 70, and the Replay plays at tempo (125 - 70) x 2.
TEST(MelodicDictationE2e, EachPlayingTakesTheTempoOfTheSpeedThen) {
  const std::string dir = test::PreparedStudentDir("md_speed", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity).Line("wait 2500");
  script.Key("-").Key("-").Key("-").Key("R").Line("wait 4000");
  test::WriteNotes(script, RightMelody(false));
  script.Key("K").Line("wait 5000").Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const test::DictationLog log = test::ReadDictationLog(dir);
  ASSERT_EQ(log.performances.size(), 3u);
  ExpectPerformance(log.performances[0], 140);
  ExpectPerformance(log.performances[1], 110);
  ExpectPerformance(log.performances[2], 110);
  test::Done(dir);
}

TEST(MelodicDictationE2e, AbortWhileAnsweringWithdrawsTheTryAndStopsTheMelody) {
  const std::string dir = test::PreparedStudentDir("md_abort", {{kActivity, kEarlier}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kActivity);
  test::WriteNotes(script, {{250, 21, "F3"}});
  script.Key("ALT-B").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const test::DictationLog log = test::ReadDictationLog(dir);
  EXPECT_EQ(test::ProgramNoteEvents(log.outside).size(), 4u);  // the tonic only: no signal
  EXPECT_EQ(log.performances.size(), 1u);
  EXPECT_EQ(test::SoundingAtEnd(test::ProgramNotes(dir)), 0);
  EXPECT_EQ(test::RgbIn(test::Picture(dir, "after"), test::kVgaScreen, 90, 90, 555, 240,
                        test::NotesRgb()),
            0);
  test::ExpectTally(test::SavedTallies(dir)[kActivity - 1], kEarlier.tries, kEarlier.correct);
  test::Done(dir);
}

}  // namespace
}  // namespace hv

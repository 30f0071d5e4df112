// Rhythms from the menu of the real program: the written rhythm, the four rhythms heard on the
// snare over the bass drum while their boxes appear, Tab and Ctrl-D as tempo keys meanwhile, an
// early right choice, a wrong answer with the second hearing and aBort in the wait after it.
#include <gtest/gtest.h>

#include "acts_a_support.h"
#include "setup/setup_record.h"

namespace hv {
namespace {

using test::ActivityScript;
using test::LogLine;

constexpr int kRhythms = 3;  // ActivityId

// The drums on their own channel, so that the log tells them from everything else.
constexpr int kDrumChannel = 9;
constexpr int kSnareNote = 38;
constexpr int kBassDrumNote = 36;

SetupRecord DrumSetup() {
  SetupRecord record = test::SetUpInstruments();
  record.Instrument(13) = {kDrumChannel, 5, 90, kSnareNote};
  record.Instrument(14) = {kDrumChannel, 6, 100, kBassDrumNote};
  record.Instrument(16) = {kDrumChannel, 7, 70, 46};
  return record;
}

std::string DrumDir(const std::string& name) {
  const std::string dir = test::MakeTempDir("hv_e2e_" + name);
  test::WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(DrumSetup()));
  StudentImage image;
  image.setup = DrumSetup();
  image.name = "Maria Example";
  test::WriteBytes(dir + "/" + test::kStudentFile, EncodeStudentFile(image));
  return dir;
}

// A drum hit: its time and whether it was the snare (else the bass drum).
struct Hit {
  long ms;
  bool snare;
};

// Drum hits: a note on with the drum's velocity and at once its end.
std::vector<Hit> Hits(const std::vector<LogLine>& lines) {
  std::vector<Hit> hits;
  for (const LogLine& line : lines) {
    if (line.bytes.size() != 3 || line.bytes[0] != 0x90 + kDrumChannel || line.bytes[2] == 0) {
      continue;
    }
    hits.push_back({line.ms, line.bytes[1] == kSnareNote});
  }
  return hits;
}

// The hits a rhythm sounds at note length n, from its first bass drum, as the drum patterns
// give them: the snare's hits of each beat and the beat's length.
std::vector<Hit> ExpectedHits(const std::vector<int>& codes, int n) {
  std::vector<Hit> hits;
  long t = 0;
  for (int code : codes) {
    hits.push_back({t, false});
    std::vector<int> waits;
    switch (code) {
      case 1:
        waits = {n + n / 15};
        break;
      case 2:
        waits = {n / 2, n / 2};
        break;
      case 3:
        waits = {n / 3, n / 3, n / 3};
        break;
      case 4:
        waits = {n / 4, n / 4, n / 4, n / 4};
        break;
      case 5:
        waits = {n / 2, n / 4, n / 4};
        break;
      case 6:
        waits = {n / 4, n / 4, n / 2};
        break;
      case 9:
        waits = {n / 4, n / 4, n / 6, n / 6, n / 6};
        break;
      default:
        ADD_FAILURE() << "no pattern for code " << code;
    }
    for (int wait : waits) {
      hits.push_back({t, true});
      t += wait;
    }
  }
  return hits;
}

const std::vector<int> kRhythm[5] = {{},
                                     {5, 6, 2, 5, 9, 4, 2, 1},
                                     {5, 6, 5, 2, 4, 5, 5, 1},
                                     {5, 6, 9, 5, 4, 3, 2, 1},
                                     {4, 5, 6, 9, 9, 5, 4, 1}};

// Rhythm r heard at note length n from hit `from`; returns the index after it.
size_t ExpectRhythm(const std::vector<Hit>& hits, size_t from, int r, int n) {
  const std::vector<Hit> expected = ExpectedHits(kRhythm[r], n);
  EXPECT_GE(hits.size(), from + expected.size()) << "rhythm " << r;
  if (hits.size() < from + expected.size()) return hits.size();
  for (size_t k = 0; k < expected.size(); ++k) {
    const Hit& hit = hits[from + k];
    EXPECT_EQ(hit.snare, expected[k].snare) << "rhythm " << r << " hit " << k;
    EXPECT_EQ(hit.ms - hits[from].ms, expected[k].ms) << "rhythm " << r << " hit " << k;
  }
  return from + expected.size();
}

TEST(RhythmsE2e, TabSpeedsUpAndBoxTwoChosenEarlyIsRight) {
  const std::string dir = DrumDir("rhythms_right");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kRhythms).Pass(1500).Press("TAB").Pass(5500);  // into rhythm 2
  script.Press("2").Pass(5000).Shot("right").Pass(3000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunActivityScript("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<LogLine> messages =
      test::ActivityMessages(test::ReadMidiLog(dir + "/midi.log"));
  // The example's voice, then the programs of the snare and the open hi-hat.
  const std::vector<std::pair<int, int>> programs = test::ProgramChanges(messages);
  ASSERT_EQ(programs.size(), 3u);
  EXPECT_EQ(programs[1], std::make_pair(kDrumChannel, 5));
  EXPECT_EQ(programs[2], std::make_pair(kDrumChannel, 7));

  const std::vector<Hit> hits = Hits(messages);
  size_t next = ExpectRhythm(hits, 0, 1, 550);
  // Tab during rhythm 1: one step faster (speed 50) from rhythm 2 on; its pause comes first.
  ASSERT_LT(next, hits.size());
  EXPECT_GE(hits[next].ms - hits[next - 1].ms, 550 + 36 + 1400);
  next = ExpectRhythm(hits, next, 2, 500);
  EXPECT_EQ(next, hits.size());  // chosen after rhythm 2: nothing more

  // Rhythms 1 and 2 on the snare and bass drum only, then the correct signal.
  const std::vector<test::Note> notes = test::Notes(messages);
  ASSERT_EQ(notes.size(), hits.size() + 6);
  EXPECT_TRUE(test::IsCorrectSignal(notes, hits.size()));
  EXPECT_EQ(test::Sounding(notes), 0);

  const ActivityTally tally = test::SavedTally(dir, kRhythms);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::ExpectMatchesReference(dir + "/right.png", "rhythms_right_Vga");
  test::RemoveWhenPassed(dir);
}

TEST(RhythmsE2e, CtrlDSlowsDownPlusWaitsAndAbortAfterAWrongAnswerKeepsTheTry) {
  const std::string dir = DrumDir("rhythms_wrong");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kRhythms).Pass(1500).Press("CTRL-D").Pass(8000);  // near the end of rhythm 2
  script.Press("+").Pass(16000).Shot("question");                 // the answer loop
  script.Press("1").Pass(4500).Shot("wrong").Pass(5500).Key("ALT-B").Pass(1000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunActivityScript("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<LogLine> messages =
      test::ActivityMessages(test::ReadMidiLog(dir + "/midi.log"));
  const std::vector<Hit> hits = Hits(messages);
  size_t next = ExpectRhythm(hits, 0, 1, 550);
  // Ctrl-D: speed 60; "+" is not a tempo key during the presentation.
  next = ExpectRhythm(hits, next, 2, 600);
  next = ExpectRhythm(hits, next, 3, 600);
  next = ExpectRhythm(hits, next, 4, 600);
  const size_t presented = next;
  // The second hearing of the right rhythm after the wrong signal and the pause.
  next = ExpectRhythm(hits, next, 2, 600);
  EXPECT_EQ(next, hits.size());

  const std::vector<test::Note> notes = test::Notes(messages);
  ASSERT_EQ(notes.size(), hits.size() + 2);
  EXPECT_TRUE(test::IsWrongSignal(notes, presented));
  EXPECT_GE(notes[presented + 2].on - notes[presented].on, 1800 + 1000 + 1500);
  EXPECT_EQ(test::Sounding(notes), 0);

  // aBort in the wait after a wrong answer: the try stays, nothing is right.
  const ActivityTally tally = test::SavedTally(dir, kRhythms);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 0);
  test::ExpectMatchesReference(dir + "/question.png", "rhythms_question_Vga");
  test::ExpectMatchesReference(dir + "/wrong.png", "rhythms_wrong_Vga");
  test::RemoveWhenPassed(dir);
}

TEST(RhythmsE2e, HelpInTheAnswerLoopWritesTheRhythmAndTheBoxesAgain) {
  const std::string dir = DrumDir("rhythms_help");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kRhythms).Pass(26000).Shot("question");
  // The Help pull-down, its first screen, and back.
  script.Key("ALT-H").Key("ENTER").Pass(500).Key("SPACE").Pass(1000).Shot("helped");
  script.Press("2").Pass(4000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunActivityScript("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::PngImage question, helped;
  ASSERT_TRUE(test::LoadPng(dir + "/question.png", question));
  ASSERT_TRUE(test::LoadPng(dir + "/helped.png", helped));
  const test::Screen& s = test::kVgaScreen;
  // The staff area with the rhythm and the answer column are as before the help screen.
  for (int y = s.DevY(60); y < s.DevY(250); ++y) {
    int differ = 0;
    for (int x = 0; x < s.width; ++x) differ += question.At(x, y) != helped.At(x, y);
    EXPECT_EQ(differ, 0) << "row " << y;
  }
  const ActivityTally tally = test::SavedTally(dir, kRhythms);
  EXPECT_EQ(tally.tries, 1);
  EXPECT_EQ(tally.correct, 1);
  test::RemoveWhenPassed(dir);
}

TEST(RhythmsE2e, TheWrittenRhythmOnTheOtherDisplays) {
  struct Case {
    const char* option;
    test::Screen screen;
  };
  for (const Case& c : {Case{"cga", test::kCgaScreen}, Case{"herc", test::kHercScreen},
                        Case{"ega", test::kEgaScreen}, Case{"mcga", test::kCgaScreen}}) {
    const std::string dir = DrumDir(std::string("rhythms_") + c.option);
    ActivityScript script(c.screen);
    script.Launch(kRhythms).Pass(26000).Shot("question").Press("2").Pass(4000);
    script.SaveAndQuit();
    const test::RunResult run = test::RunActivityScript(c.option, script, dir);
    ASSERT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
    EXPECT_EQ(test::SavedTally(dir, kRhythms).correct, 1) << c.option;
    test::ExpectMatchesReference(dir + "/question.png",
                                 std::string("rhythms_question_") + c.option);
    test::RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv

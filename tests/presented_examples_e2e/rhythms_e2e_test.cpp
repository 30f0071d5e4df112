// Rhythms from the menu of the real program: the written rhythm, the four rhythms heard on the
// snare over the bass drum while their boxes appear, Tab and Ctrl-D as tempo keys meanwhile, an
// early right choice, a wrong answer with the second hearing and aBort in the wait after it.
#include <gtest/gtest.h>

#include "presented_examples_e2e.h"
#include "state/setup_record.h"

namespace hv {
namespace {

using test::ActivityScript;
using test::MidiLine;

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
std::vector<Hit> Hits(const std::vector<MidiLine>& lines) {
  std::vector<Hit> hits;
  for (const MidiLine& line : lines) {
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
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<MidiLine> messages = test::ActivityMessagesIn(dir);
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

  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms), 1, 1);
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
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<MidiLine> messages = test::ActivityMessagesIn(dir);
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
  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms), 1, 0);
  test::ExpectMatchesReference(dir + "/question.png", "rhythms_question_Vga");
  test::ExpectMatchesReference(dir + "/wrong.png", "rhythms_wrong_Vga");
  test::RemoveWhenPassed(dir);
}

// The first bass drum of the rhythm that starts at hit `next` comes `pause` ms after the end
// of the one before (its quarter note lasts n + n / 15).
void ExpectPause(const std::vector<Hit>& hits, size_t next, int n, int pause) {
  ASSERT_LT(next, hits.size());
  const long gap = hits[next].ms - hits[next - 1].ms;
  EXPECT_GE(gap, n + n / 15 + pause) << "before hit " << next;
  EXPECT_LT(gap, n + n / 15 + pause + 100) << "before hit " << next;
}

TEST(RhythmsE2e, ReplayPresentsTheFourAgainOnceWithinTheAllowance) {
  const std::string dir = DrumDir("rhythms_replay");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kRhythms).Pass(26000).Shot("question");
  script.Press("R").Pass(24000).Shot("replayed");
  script.Press("R").Pass(2000);  // beyond replayCount 2: nothing
  script.Press("2").Pass(4000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<MidiLine> messages = test::ActivityMessagesIn(dir);
  const std::vector<Hit> hits = Hits(messages);
  size_t next = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 1; r <= 4; ++r) {
      // 1400 ms between the rhythms of the first presentation, 1200 ms on Replay.
      if (r > 1) ExpectPause(hits, next, 550, pass == 0 ? 1400 : 1200);
      next = ExpectRhythm(hits, next, r, 550);
    }
  }
  EXPECT_EQ(next, hits.size());

  const std::vector<test::Note> notes = test::Notes(messages);
  ASSERT_EQ(notes.size(), hits.size() + 6);
  EXPECT_TRUE(test::IsCorrectSignal(notes, hits.size()));
  EXPECT_EQ(test::Sounding(notes), 0);

  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms), 1, 1);
  // The column is cleared and the boxes come back one by one: the same picture afterwards.
  test::ExpectSamePicture(dir + "/question.png", dir + "/replayed.png");
  test::RemoveWhenPassed(dir);
}

TEST(RhythmsE2e, OnReplayTheFourthRhythmIsFollowedByThePauseToo) {
  const std::string dir = DrumDir("rhythms_replay_pause");
  ActivityScript script(test::kVgaScreen);
  // "2" comes late in the fourth rhythm of the Replay: the box poll takes it only after the pause
  // that follows that rhythm.
  script.Launch(kRhythms).Pass(26000).Press("R").Pass(21200).Press("2").Pass(4000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<MidiLine> messages = test::ActivityMessagesIn(dir);
  const std::vector<Hit> hits = Hits(messages);
  size_t next = 0;
  for (int r : {1, 2, 3, 4, 1, 2, 3, 4}) next = ExpectRhythm(hits, next, r, 550);
  ASSERT_EQ(next, hits.size());
  const std::vector<test::Note> notes = test::Notes(messages);
  ASSERT_EQ(notes.size(), hits.size() + 6);
  EXPECT_TRUE(test::IsCorrectSignal(notes, hits.size()));
  const long after = notes[hits.size()].on - hits.back().ms;
  EXPECT_GE(after, 586 + 1200);
  EXPECT_LT(after, 586 + 1200 + 100);
  EXPECT_EQ(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms).correct, 1);
  test::RemoveWhenPassed(dir);
}

TEST(RhythmsE2e, AbortDuringTheReplayWithdrawsTheTry) {
  const std::string dir = DrumDir("rhythms_replay_abort");
  ActivityScript script(test::kVgaScreen);
  script.Launch(kRhythms).Pass(26000);
  script.Press("R").Pass(7000).Press("ALT-B").Pass(6000).Shot("left");  // during rhythm 2
  script.SaveAndQuit(false);
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<MidiLine> messages = test::ActivityMessagesIn(dir);
  const std::vector<Hit> hits = Hits(messages);
  size_t next = 0;
  for (int r : {1, 2, 3, 4, 1, 2}) next = ExpectRhythm(hits, next, r, 550);
  EXPECT_EQ(next, hits.size());  // the Replay ends after rhythm 2, without a signal
  EXPECT_EQ(test::Notes(messages).size(), hits.size());

  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms), 0, 0);
  // Back on the free-form pad: no box in the answer column.
  test::PngImage left;
  ASSERT_TRUE(test::LoadPng(dir + "/left.png", left));
  const test::Screen& s = test::kVgaScreen;
  EXPECT_EQ(test::CountNotBlack(left, s.DevX(561), s.DevY(100), s.DevX(583), s.DevY(207)), 0);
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
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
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
  test::ExpectTally(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms), 1, 1);
  test::RemoveWhenPassed(dir);
}

TEST(RhythmsE2e, HelpBeforeABoxOpensThePullDownTwiceThenWritesTheRhythmAgain) {
  const std::string dir = DrumDir("rhythms_help_twice");
  ActivityScript script(test::kVgaScreen);
  // During rhythm 1: "X" for the box poll after it (nothing), then Alt-H and Enter for the input
  // pass before box 2: the first help topic.
  script.Launch(kRhythms).Pass(1500).Press("X").Press("ALT-H").Press("ENTER").Pass(9000);
  script.TextDump("topic").Key("SPACE").Pass(500).Shot("again").Key("ESC").Pass(23000);
  script.Shot("presented").Press("2").Pass(4000);
  script.SaveAndQuit();
  const test::RunResult run = test::RunOnDisplay("vga", script, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_NE(test::ReadFileText(dir + "/topic.txt").find("Menu Help"), std::string::npos);
  // After the help screen the Help pull-down is open once more.
  test::PngImage again, presented, reference;
  ASSERT_TRUE(test::LoadPng(dir + "/again.png", again));
  const test::Screen& s = test::kVgaScreen;
  EXPECT_GT(test::CountNotBlack(again, s.DevX(363), s.DevY(30), s.DevX(430), s.DevY(88)), 100);
  // Closed with Esc: the rhythm and the boxes are written again, and the presentation goes on.
  ASSERT_TRUE(test::LoadPng(dir + "/presented.png", presented));
  ASSERT_TRUE(
      test::LoadPng(std::string(HV_TEST_DATA) + "/e2e/rhythms_question_Vga.png", reference));
  for (int y = s.DevY(60); y < s.DevY(250); ++y) {
    int differ = 0;
    for (int x = 0; x < s.width; ++x) differ += presented.At(x, y) != reference.At(x, y);
    EXPECT_EQ(differ, 0) << "row " << y;
  }
  const std::vector<MidiLine> messages = test::ActivityMessagesIn(dir);
  const std::vector<Hit> hits = Hits(messages);
  size_t next = 0;
  for (int r = 1; r <= 4; ++r) next = ExpectRhythm(hits, next, r, 550);
  EXPECT_EQ(next, hits.size());
  EXPECT_EQ(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms).correct, 1);
  test::RemoveWhenPassed(dir);
}

TEST(RhythmsE2e, TheWrittenRhythmOnTheOtherDisplays) {
  struct Case {
    const char* option;
    test::Screen screen;
  };
  for (const Case& c : {Case{"cga", test::kCgaScreen}, Case{"herc", test::kHercScreen},
                        Case{"ega", test::kEgaScreen}, Case{"mcga", test::kCgaScreen},
                        Case{"att400", test::kCgaScreen}}) {
    const std::string dir = DrumDir(std::string("rhythms_") + c.option);
    test::WriteFileText(dir + "/ATT400.DRV", "driver");  // the AT&T driver comes as a file
    ActivityScript script(c.screen);
    script.Launch(kRhythms).Pass(26000).Shot("question").Press("2").Pass(4000);
    script.SaveAndQuit();
    const test::RunResult run = test::RunOnDisplay(c.option, script, dir);
    ASSERT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
    EXPECT_EQ(test::SavedTally(dir + "/" + test::kStudentFile, kRhythms).correct, 1) << c.option;
    test::ExpectMatchesReference(dir + "/question.png",
                                 std::string("rhythms_question_") + c.option);
    test::RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv

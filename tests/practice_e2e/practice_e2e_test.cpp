// Practice mode in the real program: a launch of ten generated Hi-Lo problems answered from the
// MIDI keyboard, its MIDI log, tally and closing message; the same session twice under /NORAND;
// a wrong practice level; the level on the status line of every adapter; pictures of generated
// interval and dictation problems.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/staff_entry_e2e/staff_entry_e2e_support.h"

namespace hv {
namespace {

using test::kKeyboardNoteOn;
using test::NoteEvent;
using test::Script;

constexpr int kHiLo = 1;
constexpr int kMelodicIntervals = 4;
constexpr int kMissingNotes = 11;
constexpr int kRhythmicDictation = 13;
constexpr int kMelodicDictation = 14;
constexpr int kProblems = 10;
// Notes above and below every first note of a Hi-Lo problem (43..77).
constexpr int kHighAnswer = 79;
constexpr int kLowAnswer = 41;

// Compares screenshot `shot` of the run in `dir` with the picture looked at and kept in
// tests/practice_e2e/pictures/.
void ExpectKept(const std::string& dir, const std::string& shot, const std::string& name) {
  test::ExpectSameAsReference(
      dir + "/" + shot + ".png",
      std::string(HV_SOURCE_DIR) + "/tests/practice_e2e/pictures/" + name + ".png");
}

bool Matches(const std::vector<NoteEvent>& events, size_t from,
             const std::vector<NoteEvent>& pattern) {
  return test::Slice(events, from, pattern.size()) == pattern;
}

// The questions of a Hi-Lo launch read from its notes: each problem plays its two notes, then
// either the correct signal, or the wrong signal and the two notes once more (nothing after the
// last when the launch was aborted).
struct HiLoQuestion {
  int first = 0;
  int second = 0;
  bool heardAgain = false;
  bool judged = true;
};
std::vector<HiLoQuestion> HiLoQuestions(const std::vector<NoteEvent>& notes) {
  std::vector<HiLoQuestion> questions;
  size_t at = 0;
  while (at + 4 <= notes.size()) {
    const HiLoQuestion q{notes[at].note, notes[at + 2].note, false, true};
    if (!Matches(notes, at, test::TwoNotesPattern(q.first, q.second))) {
      ADD_FAILURE() << "no question at note " << at << ": " << notes[at];
      return questions;
    }
    at += 4;
    questions.push_back(q);
    if (at == notes.size()) {
      questions.back().judged = false;  // the launch ended before an answer
      break;
    }
    if (Matches(notes, at, test::CorrectSignalPattern())) {
      at += test::CorrectSignalPattern().size();
    } else if (Matches(notes, at, test::WrongSignalPattern()) &&
               Matches(notes, at + 4, test::TwoNotesPattern(q.first, q.second))) {
      at += 8;
      questions.back().heardAgain = true;
    } else {
      ADD_FAILURE() << "neither signal after question " << questions.size();
      return questions;
    }
  }
  EXPECT_EQ(at, notes.size()) << "notes after the last judged question";
  return questions;
}

// Ten problems: problems 1..9 answered on the MIDI keyboard, high on odd problems and low on
// even ones; problem 10 confirmed with no note written, which is never right. A key after
// each judgement ends the wait that follows a wrong answer (after a right one the next problem
// takes it as nothing). Then the closing message, a key, and Save and Quit.
Script HiLoLaunch() {
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kHiLo).Shot("first");
  for (int problem = 1; problem <= kProblems; ++problem) {
    if (problem < kProblems) {
      test::Midi(script, {kKeyboardNoteOn, problem % 2 == 1 ? kHighAnswer : kLowAnswer, 90});
    }
    script.Key("K").Line("wait 6000").Key("SPACE").Settle(20);
  }
  script.Shot("end").Key("SPACE").Settle(20).Shot("after");
  test::SaveAndQuit(script);
  return script;
}

test::RunResult RunPractice(const Script& script, const std::string& dir,
                            const std::string& practice, const std::string& display = "vga") {
  return test::RunHarmovista(
      {"--display=" + display, "--midi-log=midi.log", practice, "/NORAND", test::kStudentFile},
      script.Text(), dir);
}

TEST(PracticeE2e, TenHiLoProblemsAreCountedAndTheirRightAnswersTold) {
  const ActivityTally before{2, 4};
  const std::string dir = test::PreparedStudentDir("practice_hilo", {{kHiLo, before}});
  const test::RunResult run = RunPractice(HiLoLaunch(), dir, "--practice=1");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<HiLoQuestion> questions = HiLoQuestions(test::ProgramNotes(dir));
  ASSERT_EQ(questions.size(), static_cast<size_t>(kProblems));
  int rights = 0;
  for (int k = 0; k < kProblems; ++k) {
    const HiLoQuestion& q = questions[static_cast<size_t>(k)];
    SCOPED_TRACE("problem " + std::to_string(k + 1));
    EXPECT_TRUE(q.judged);
    // Level 1: seven semitones or more, from first notes 43..77.
    EXPECT_GE(std::abs(q.second - q.first), 7);
    EXPECT_GE(q.first, 43);
    EXPECT_LE(q.first, 77);
    if (k > 0) {
      const HiLoQuestion& previous = questions[static_cast<size_t>(k - 1)];
      EXPECT_FALSE(q.first == previous.first && q.second == previous.second);
    }
    const bool answeredHigh = k < kProblems - 1 && k % 2 == 0;
    const bool answeredLow = k < kProblems - 1 && k % 2 == 1;
    const bool right = (answeredHigh && q.second > q.first) || (answeredLow && q.second < q.first);
    EXPECT_EQ(q.heardAgain, !right);
    if (right) ++rights;
  }
  EXPECT_TRUE(questions.back().heardAgain);  // the empty answer is wrong
  EXPECT_GT(rights, 0);
  EXPECT_LT(rights, kProblems);

  // Every problem counts in the activity's tally.
  test::ExpectTally(test::SavedTallies(dir)[kHiLo - 1], before.tries + kProblems,
                    before.correct + rights);
  // The closing message (its count checked by eye in the kept picture) and the screen after it.
  const test::PngImage end = test::Picture(dir, "end");
  const test::PngImage after = test::Picture(dir, "after");
  EXPECT_GT(test::ChangedIn(end, after, test::kVgaScreen, 220, 175, 420, 225), 100);
  ExpectKept(dir, "end", "hilo_end");
  ExpectKept(dir, "first", "hilo_first");
  test::Done(dir);
}

TEST(PracticeE2e, TheSameSessionUnderNorandIsTheSameEveryTime) {
  const std::string dirs[2] = {test::PreparedStudentDir("practice_same_a", {}),
                               test::PreparedStudentDir("practice_same_b", {})};
  for (const std::string& dir : dirs) {
    const test::RunResult run = RunPractice(HiLoLaunch(), dir, "--practice=2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const std::string log = test::ReadFileText(dirs[0] + "/midi.log");
  EXPECT_GT(log.size(), 1000u);
  EXPECT_EQ(log, test::ReadFileText(dirs[1] + "/midi.log"));
  EXPECT_EQ(HiLoQuestions(test::ProgramNotes(dirs[0])).size(), static_cast<size_t>(kProblems));
  for (const std::string& dir : dirs) test::Done(dir);
}

// Answers do not change the problems: the same launch answered with nothing but oKay asks the
// same ten questions.
TEST(PracticeE2e, TheProblemsOfALaunchDoNotDependOnTheAnswers) {
  const std::string answered = test::PreparedStudentDir("practice_answered", {});
  ASSERT_EQ(RunPractice(HiLoLaunch(), answered, "--practice=3").exitCode, 0);
  const std::string empty = test::PreparedStudentDir("practice_unanswered", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kHiLo);
  for (int problem = 1; problem <= kProblems; ++problem) {
    script.Key("K").Line("wait 6000").Key("SPACE").Settle(20);
  }
  script.Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  ASSERT_EQ(RunPractice(script, empty, "--practice=3").exitCode, 0);

  const std::vector<HiLoQuestion> a = HiLoQuestions(test::ProgramNotes(answered));
  const std::vector<HiLoQuestion> b = HiLoQuestions(test::ProgramNotes(empty));
  ASSERT_EQ(a.size(), static_cast<size_t>(kProblems));
  ASSERT_EQ(b.size(), static_cast<size_t>(kProblems));
  int differentlyJudged = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].first, b[k].first) << "problem " << k + 1;
    EXPECT_EQ(a[k].second, b[k].second) << "problem " << k + 1;
    EXPECT_TRUE(b[k].heardAgain);
    if (a[k].heardAgain != b[k].heardAgain) ++differentlyJudged;
  }
  EXPECT_GT(differentlyJudged, 0);
  test::ExpectTally(test::SavedTallies(empty)[kHiLo - 1], kProblems, 0);
  test::Done(answered);
  test::Done(empty);
}

// aBort in the third problem ends the launch: the two problems judged stay counted, the third
// is withdrawn, and no closing message comes.
TEST(PracticeE2e, ABortKeepsTheProblemsAlreadyJudged) {
  const std::string dir = test::PreparedStudentDir("practice_abort", {{kHiLo, {1, 1}}});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kHiLo);
  for (int problem = 1; problem <= 2; ++problem) {
    script.Key("K").Line("wait 6000").Key("SPACE").Settle(20);
  }
  script.Line("key ALT-B").Settle(40).Shot("aborted");
  test::SaveAndQuit(script);
  ASSERT_EQ(RunPractice(script, dir, "--practice=1").exitCode, 0);
  const std::vector<HiLoQuestion> questions = HiLoQuestions(test::ProgramNotes(dir));
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_TRUE(questions[1].judged);
  EXPECT_FALSE(questions[2].judged);
  test::ExpectTally(test::SavedTallies(dir)[kHiLo - 1], 1 + 2, 1);
  // Back in Free Form Play: the staff is empty and no box stands in the middle of the screen.
  EXPECT_EQ(test::RgbIn(test::Picture(dir, "aborted"), test::kVgaScreen, 90, 90, 555, 230,
                        test::NotesRgb()),
            0);
  test::Done(dir);
}

TEST(PracticeE2e, AWrongLevelStopsBeforeAnyScreen) {
  const std::string dir = test::PreparedStudentDir("practice_bad", {});
  const test::RunResult run = test::RunBinary({HV_BINARY, "--practice=7"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  const std::string firstLine = run.err.substr(0, run.err.find('\n'));
  EXPECT_NE(firstLine.find("--practice=7"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("usage:"), std::string::npos);
  EXPECT_EQ(run.out, "");
  test::Done(dir);
}

// The level after the activity's title stays inside the status box on every adapter: against
// the same launch without practice mode only the status box changes, besides what a practice
// start adds (the Practice menu's title, the line that says what to do).
TEST(PracticeE2e, TheLevelFitsTheStatusLineOnEveryAdapter) {
  const struct {
    const char* display;
    test::Screen screen;
  } adapters[] = {{"vga", test::kVgaScreen},
                  {"ega", test::kEgaScreen},
                  {"cga", test::kCgaScreen},
                  {"herc", test::kHercScreen}};
  for (const auto& a : adapters) {
    SCOPED_TRACE(a.display);
    const std::string dir =
        test::PreparedStudentDir(std::string("practice_status_") + a.display, {});
    Script script(a.screen);
    script.Start();
    test::LaunchActivity(script, kRhythmicDictation).Shot("launched").Line("key ALT-B").Settle(40);
    script.QuitDiscarding();
    ASSERT_EQ(RunPractice(script, dir, "--practice=4", a.display).exitCode, 0);
    std::filesystem::rename(dir + "/launched.png", dir + "/practice.png");
    ASSERT_EQ(
        test::RunHarmovista({"--display=" + std::string(a.display), "/NORAND", test::kStudentFile},
                            script.Text(), dir)
            .exitCode,
        0);
    const test::PngImage practice = test::Picture(dir, "practice");
    const test::PngImage fixed = test::Picture(dir, "launched");
    const test::Screen& s = a.screen;
    // Inside the box: the tag; outside it only what a practice start adds: the Practice menu's
    // title on the menu bar and the line below the staves that says what to do.
    const int inside = test::ChangedIn(practice, fixed, s, 326, 301, 638, 348);
    EXPECT_GT(inside, 10);
    const int menuBar = test::ChangedIn(practice, fixed, s, 0, 0, 640, 17);
    const int words = test::ChangedIn(practice, fixed, s, 326, 227, 638, 249);
    EXPECT_GT(menuBar, 0);
    EXPECT_GT(words, 0);
    EXPECT_EQ(DifferingPixels(practice, fixed), inside + menuBar + words);
    ExpectKept(dir, "practice", std::string("status_") + a.display);
    test::Done(dir);
  }
}

// A level-4 Melodic Intervals problem (a compound interval, here a perfect eleventh from A2)
// confirmed with no note: the right answer is written as the interval spells it and named.
TEST(PracticeE2e, ACompoundIntervalIsShownSpelledBySize) {
  const std::string dir = test::PreparedStudentDir("practice_intervals", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kMelodicIntervals).Key("K").Line("wait 6000").Shot("shown");
  script.Key("SPACE").Settle(20).Line("key ALT-B").Settle(40);
  test::SaveAndQuit(script);
  ASSERT_EQ(RunPractice(script, dir, "--practice=4").exitCode, 0);
  EXPECT_GT(
      test::RgbIn(test::Picture(dir, "shown"), test::kVgaScreen, test::NameBand().x1,
                  test::NameBand().y1, test::NameBand().x2, test::NameBand().y2, test::NotesRgb()),
      0);
  ExpectKept(dir, "shown", "interval_level4");
  test::Done(dir);
}

// Melodic Dictation problems confirmed with nothing written: the melody is then written out in
// its key, with the key signature.
TEST(PracticeE2e, AGeneratedMelodyIsWrittenInItsKey) {
  const std::string dir = test::PreparedStudentDir("practice_melody", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kMelodicDictation).Line("wait 4000");
  for (int problem = 1; problem <= 3; ++problem) {
    script.Key("K").Line("wait 8000").Shot("melody" + std::to_string(problem));
    script.Key("SPACE").Line("wait 5000");
  }
  script.Line("key ALT-B").Settle(40);
  test::SaveAndQuit(script);
  ASSERT_EQ(RunPractice(script, dir, "--practice=3").exitCode, 0);
  // Three different problems; the second, in E major, kept as a picture.
  const test::PngImage melodies[3] = {test::Picture(dir, "melody1"), test::Picture(dir, "melody2"),
                                      test::Picture(dir, "melody3")};
  EXPECT_GT(DifferingPixels(melodies[0], melodies[1]), 100);
  EXPECT_GT(DifferingPixels(melodies[1], melodies[2]), 100);
  ExpectKept(dir, "melody2", "melody_in_e");
  test::Done(dir);
}

// Missing Notes: the second problem starts on cleared staves, without the first one's name.
TEST(PracticeE2e, EachMissingNotesProblemStartsOnClearedStaves) {
  const std::string dir = test::PreparedStudentDir("practice_missing", {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, kMissingNotes).Key("K").Line("wait 8000").Shot("first");
  script.Key("SPACE").Line("wait 4000").Shot("second").Line("key ALT-B").Settle(40);
  test::SaveAndQuit(script);
  ASSERT_EQ(RunPractice(script, dir, "--practice=3").exitCode, 0);
  const test::VirtualRect band = test::NameBand();
  const test::Screen& s = test::kVgaScreen;
  EXPECT_GT(test::RgbIn(test::Picture(dir, "first"), s, band.x1, band.y1, band.x2, band.y2,
                        test::NotesRgb()),
            0);
  EXPECT_EQ(test::RgbIn(test::Picture(dir, "second"), s, band.x1, band.y1, band.x2, band.y2,
                        test::NotesRgb()),
            0);
  test::Done(dir);
}

}  // namespace
}  // namespace hv

// Triads in practice mode, run by the real program: a launch of ten generated questions answered
// from the keyboard, some right and some wrong; what the MIDI log, the student's file and the
// screen show, that /NORAND repeats the whole session exactly, and a level-4 question in an
// inversion as the student sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "activities/activity_table.h"
#include "triads_e2e.h"

namespace hv {
namespace {

using test::Script;
using namespace test::triads;
const test::Screen& kVga = test::kVgaScreen;

constexpr int kQuestions = 10;

// A practice launch of Triads answered "Minor" ten times. After a wrong answer the wrong signal,
// the pointer's pause and the chord heard again take about four seconds; the key that ends the
// wait after them comes 6 s after the answer (the next question of a right answer has long been
// asked by then and takes no notice of it), the next answer 3 s later. The end of the launch is
// pictured 3 s after the last answer (`end1`: the message after a right answer) and 2 s after
// the key (`end2`: the message after a wrong one).
Script PracticeLaunch(const std::string& answer = "2") {
  Script script(kVga);
  script.Start().Shot("main");
  LaunchTriads(script);
  for (int k = 1; k <= kQuestions; ++k) {
    script.Line("wait 3000").Shot("question" + std::to_string(k)).Key(answer);
    if (k < kQuestions) {
      script.Line("wait 6000").Key("SPACE");
    } else {
      script.Line("wait 3000").Shot("end1").Line("wait 3000").Key("SPACE");
      script.Line("wait 2000").Shot("end2").Key("SPACE").Line("wait 2000");
    }
  }
  test::SaveStudent(script);
  test::QuitByClick(script);
  return script;
}

// One question of the launch as the MIDI log has it: the program change that starts it, then
// its chord (three notes struck together), and how often that chord was struck.
struct LoggedQuestion {
  long ms = 0;
  std::vector<int> chord;
  int hearings = 0;
};

std::vector<LoggedQuestion> LoggedQuestions(const std::vector<test::MidiLine>& log) {
  std::vector<LoggedQuestion> questions;
  const size_t from = test::AfterTitleMusic(log);
  for (size_t i = from; i < log.size(); ++i) {
    if (log[i].bytes.size() == 2 && (log[i].bytes[0] & 0xF0) == 0xC0) {
      questions.push_back({static_cast<long>(log[i].ms), {}, 0});
    }
  }
  const std::vector<test::NoteEvent> notes = test::NoteEvents(log, from);
  for (size_t q = 0; q < questions.size(); ++q) {
    const long end = q + 1 < questions.size() ? questions[q + 1].ms : 1L << 40;
    // Note-ons by time within the question.
    std::map<long, std::vector<int>> struck;
    for (const test::NoteEvent& e : notes) {
      if (e.on && e.ms >= questions[q].ms && e.ms < end) struck[e.ms].push_back(e.note);
    }
    for (auto& [ms, chord] : struck) {
      std::sort(chord.begin(), chord.end());
      if (questions[q].chord.empty() && chord.size() == 3) questions[q].chord = chord;
      if (!questions[q].chord.empty() && chord == questions[q].chord) ++questions[q].hearings;
    }
  }
  return questions;
}

TEST(PracticeTriadsE2e, TenQuestionsCountedSavedAndTheSameUnderNoRand) {
  const Script script = PracticeLaunch();
  Script copy = script;
  const TriadsRun run = RunTriadsScript("practice_triads", copy, test::SetUpInstruments(),
                                        {"--practice=1", "/NORAND"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  const std::vector<test::MidiLine> log = test::ReadMidiLog(run.dir + "/midi.log");
  const std::vector<LoggedQuestion> questions = LoggedQuestions(log);
  ASSERT_EQ(questions.size(), static_cast<size_t>(kQuestions));

  int rights = 0;
  for (size_t q = 0; q < questions.size(); ++q) {
    const LoggedQuestion& question = questions[q];
    ASSERT_EQ(question.chord.size(), 3u) << "question " << q + 1;
    // Level 1: a major or minor triad in root position, from F2 to the fifth above C5.
    const int lower = question.chord[1] - question.chord[0];
    const int upper = question.chord[2] - question.chord[1];
    EXPECT_TRUE((lower == 4 && upper == 3) || (lower == 3 && upper == 4)) << "question " << q + 1;
    EXPECT_GE(question.chord[0], 41);
    EXPECT_LE(question.chord[0], 72);
    if (q > 0) {
      EXPECT_NE(question.chord, questions[q - 1].chord) << "question " << q + 1;
    }
    // Answered "Minor": right for a minor triad (heard once), wrong for a major one (heard again
    // after the pointer).
    const bool minor = lower == 3;
    EXPECT_EQ(question.hearings, minor ? 1 : 2) << "question " << q + 1;
    if (minor) ++rights;
  }
  EXPECT_GT(rights, 0);
  EXPECT_LT(rights, kQuestions);
  EXPECT_EQ(test::NotesLeftSounding(test::NoteEvents(log)), 0);

  // Every question counted as a try, the right ones as correct, in the saved file.
  test::ExpectTally(test::SavedTally(run.dir + "/Tess.Dat", TRIADS), kQuestions, rights);

  // The end of the launch: the message box over the staff area, then the main screen back.
  const bool lastRight = questions.back().hearings == 1;
  test::PngImage main, last, withMessage, after;
  ASSERT_TRUE(test::LoadPng(run.dir + "/main.png", main));
  ASSERT_TRUE(test::LoadPng(run.dir + "/question10.png", last));
  ASSERT_TRUE(test::LoadPng(run.dir + (lastRight ? "/end1.png" : "/end2.png"), withMessage));
  const int x1 = kVga.DevX(222), y1 = kVga.DevY(177), x2 = kVga.DevX(418), y2 = kVga.DevY(223);
  EXPECT_GT(test::DifferingIn(last, withMessage, x1, y1, x2, y2), 500);
  if (lastRight) {
    ASSERT_TRUE(test::LoadPng(run.dir + "/end2.png", after));
    EXPECT_EQ(test::DifferingIn(main, after, 0, kVga.DevY(20), kVga.width - 1, kVga.DevY(240)), 0);
  }

  // The same script under /NORAND: the same session, message for message.
  Script again = script;
  const TriadsRun second = RunTriadsScript("practice_triads_again", again, test::SetUpInstruments(),
                                           {"--practice=1", "/NORAND"});
  ASSERT_EQ(second.result.exitCode, 0) << second.result.err;
  EXPECT_EQ(test::ReadFileText(second.dir + "/midi.log"),
            test::ReadFileText(run.dir + "/midi.log"));
  EXPECT_EQ(test::ReadFileText(second.dir + "/Tess.Dat"),
            test::ReadFileText(run.dir + "/Tess.Dat"));
  test::RemoveWhenPassed(run.dir);
  test::RemoveWhenPassed(second.dir);
}

// Other answers, the same questions: answered "Major" throughout, the launch asks what it asked
// when answered "Minor", though other questions are judged right.
TEST(PracticeTriadsE2e, TheQuestionsDoNotDependOnTheAnswers) {
  Script minor = PracticeLaunch("2");
  Script major = PracticeLaunch("1");
  const TriadsRun a = RunTriadsScript("practice_triads_minor", minor, test::SetUpInstruments(),
                                      {"--practice=2", "/NORAND"});
  const TriadsRun b = RunTriadsScript("practice_triads_major", major, test::SetUpInstruments(),
                                      {"--practice=2", "/NORAND"});
  ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
  ASSERT_EQ(b.result.exitCode, 0) << b.result.err;
  const std::vector<LoggedQuestion> qa = LoggedQuestions(test::ReadMidiLog(a.dir + "/midi.log"));
  const std::vector<LoggedQuestion> qb = LoggedQuestions(test::ReadMidiLog(b.dir + "/midi.log"));
  ASSERT_EQ(qa.size(), static_cast<size_t>(kQuestions));
  ASSERT_EQ(qb.size(), static_cast<size_t>(kQuestions));
  int judgedOtherwise = 0;
  for (size_t q = 0; q < qa.size(); ++q) {
    EXPECT_EQ(qa[q].chord, qb[q].chord) << "question " << q + 1;
    if (qa[q].hearings != qb[q].hearings) ++judgedOtherwise;
  }
  EXPECT_GT(judgedOtherwise, 0);
  test::RemoveWhenPassed(a.dir);
  test::RemoveWhenPassed(b.dir);
}

// Level 4 writes inversions: the first question of the launch in an inversion, as the reference
// picture keeps it (a first or second inversion: its chord, stacked from the bass, is no pile of
// thirds).
TEST(PracticeTriadsE2e, ALevelFourInversionAsTheStudentSeesIt) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script);
  for (int k = 1; k <= kQuestions; ++k) {
    script.Line("wait 3000").Shot("question" + std::to_string(k)).Key("ALT-B");
    if (k < kQuestions) script.Line("wait 2000").Key("ALT-A").Key("ENTER").Settle(40);
  }
  script.Line("wait 2000");
  test::QuitByClick(script);
  const TriadsRun run = RunTriadsScript("practice_triads_inversion", script,
                                        test::SetUpInstruments(), {"--practice=4", "/NORAND"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  const std::vector<LoggedQuestion> questions =
      LoggedQuestions(test::ReadMidiLog(run.dir + "/midi.log"));
  ASSERT_EQ(questions.size(), static_cast<size_t>(kQuestions));
  int inverted = 0;
  for (size_t q = 0; q < questions.size() && inverted == 0; ++q) {
    const std::vector<int>& c = questions[q].chord;
    ASSERT_EQ(c.size(), 3u);
    const int lower = c[1] - c[0], upper = c[2] - c[1];
    if (lower == 5 || upper == 5) inverted = static_cast<int>(q) + 1;
  }
  ASSERT_NE(inverted, 0) << "no inversion in ten level-4 questions";
  test::ExpectMatchesReference(run.dir + "/question" + std::to_string(inverted) + ".png",
                               "practice_triads_inversion_Vga");
  test::RemoveWhenPassed(run.dir);
}

}  // namespace
}  // namespace hv

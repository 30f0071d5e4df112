// Triads in practice mode, run by the real program: a launch of ten generated questions answered
// from the keyboard, some right and some wrong; what the MIDI log, the student's file and the
// screen show, that /NORAND repeats the whole session exactly, and a level-4 question in an
// inversion as the student sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "state/activity_table.h"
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
  test::QuitByClick(script, "Y");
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
// picture keeps it with the inversion's name beside it (a first or second inversion: its chord,
// stacked from the bass, is no pile of thirds).
TEST(PracticeTriadsE2e, ALevelFourInversionAsTheStudentSeesIt) {
  Script script(kVga);
  script.Start();
  LaunchTriads(script);
  for (int k = 1; k <= kQuestions; ++k) {
    script.Line("wait 3000").Shot("question" + std::to_string(k)).Key("ALT-B");
    if (k < kQuestions) script.Line("wait 2000").Key("ALT-A").Key("ENTER").Settle(40);
  }
  script.Line("wait 2000");
  test::QuitByClick(script, "Y");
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

// Where a first or second inversion stands, from the chord as heard, bass up: a major, minor
// or diminished triad is a pile of thirds (3 or 4 semitones) in root position; a fourth (5) or
// a tritone (6) lies above the lower third in the first inversion and below the upper third in
// the second. An augmented triad (4, 4) is the same in every position: 0.
int HeardInversion(const std::vector<int>& chord) {
  const int lower = chord[1] - chord[0], upper = chord[2] - chord[1];
  if (lower == 4 && upper == 4) return 0;
  if (upper == 5 || upper == 6) return 1;
  if (lower == 5 || lower == 6) return 2;
  return -1;  // root position
}

constexpr int kLabelLaunches = 2;

// Two level-4 launches, each question pictured when it stands, then again after a visit to the
// activity's help screen, then answered "Major"; the main screen pictured after each launch.
Script LabelledLaunches(const test::Screen& screen) {
  Script script(screen);
  script.Start();
  for (int launch = 1; launch <= kLabelLaunches; ++launch) {
    // The Activity menu's Triads entry (the menu's keys start from the last choice).
    script.Key("ALT-A").Click(100, 124).Settle(40);
    for (int k = 1; k <= kQuestions; ++k) {
      const std::string n = std::to_string((launch - 1) * kQuestions + k);
      script.Line("wait 3000").Shot("question" + n);
      script.Key("ALT-H").Key("DOWN").Key("DOWN").Key("DOWN").Key("ENTER").Key("SPACE");
      script.Settle(20).Shot("help" + n).Key("1").Line("wait 6000").Key("SPACE");
    }
    script.Line("wait 2000").Key("SPACE").Line("wait 2000").Shot("after" + std::to_string(launch));
  }
  script.QuitDiscarding();
  return script;
}

// At level 4 the inversion is named beside the chord ("1st inversion", "2nd inversion") in the
// notes colour, drawn again after Help and gone with its question; root position names nothing.
TEST(PracticeTriadsE2e, AnInversionIsNamedWhileItsQuestionStands) {
  const struct {
    const char* option;
    test::Screen screen;
  } adapters[] = {{"vga", test::kVgaScreen}, {"cga", test::kCgaScreen}};
  for (const auto& adapter : adapters) {
    SCOPED_TRACE(adapter.option);
    const test::Screen& sc = adapter.screen;
    Script script = LabelledLaunches(sc);
    const TriadsRun run = RunTriadsScript(
        std::string("practice_triads_label_") + adapter.option, script, test::SetUpInstruments(),
        {"--practice=4", "/NORAND", std::string("--display=") + adapter.option});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const std::vector<LoggedQuestion> questions =
        LoggedQuestions(test::ReadMidiLog(run.dir + "/midi.log"));
    constexpr int kAsked = kLabelLaunches * kQuestions;
    ASSERT_EQ(questions.size(), static_cast<size_t>(kAsked));

    // The text's cells: 13 characters of 8 device pixels from virtual x 120, standing on
    // virtual y 160; "1st" or "2nd" in the first three, "inversion" in the last nine.
    const int x = sc.DevX(120), bottom = sc.DevY(160);
    auto differ = [&](const test::PngImage& a, const test::PngImage& b, int from, int to) {
      return test::DifferingIn(a, b, x + 8 * from, bottom - 8, x + 8 * to - 1, bottom + 1);
    };
    std::vector<test::PngImage> shots(kAsked), helped(kAsked);
    int root = -1;
    std::vector<int> inverted[3];
    for (int k = 0; k < kAsked; ++k) {
      const std::string n = std::to_string(k + 1);
      ASSERT_TRUE(test::LoadPng(run.dir + "/question" + n + ".png", shots[k]));
      ASSERT_TRUE(test::LoadPng(run.dir + "/help" + n + ".png", helped[k]));
      const int inversion = HeardInversion(questions[static_cast<size_t>(k)].chord);
      if (inversion == -1 && root < 0) root = k;
      if (inversion > 0) inverted[inversion].push_back(k);
    }
    ASSERT_GE(root, 0) << "no root-position question";
    ASSERT_FALSE(inverted[1].empty()) << "no first inversion";
    ASSERT_FALSE(inverted[2].empty()) << "no second inversion";
    const test::PngImage& plain = shots[static_cast<size_t>(root)];
    // On VGA the kept picture of a first inversion (its chord D flat 3, F3, B flat 3) has the
    // first inversion's name.
    test::PngImage firstInversion;
    const bool vga = sc.height == test::kVgaScreen.height;
    if (vga) {
      ASSERT_TRUE(test::LoadPng(
          std::string(HV_TEST_DATA) + "/e2e/practice_triads_inversion_Vga.png", firstInversion));
    }
    for (int k = 0; k < kAsked; ++k) {
      SCOPED_TRACE("question " + std::to_string(k + 1));
      const int inversion = HeardInversion(questions[static_cast<size_t>(k)].chord);
      const test::PngImage& shot = shots[static_cast<size_t>(k)];
      // The same text after the help screen.
      EXPECT_EQ(differ(shot, helped[static_cast<size_t>(k)], 0, 13), 0);
      if (inversion == -1) {
        // Nothing where a name would stand (nor left there by an inversion before it).
        EXPECT_EQ(differ(shot, plain, 0, 13), 0);
      } else if (inversion > 0) {
        // "1st"/"2nd" differ from each other, "inversion" is the same in both.
        const int other = inverted[3 - inversion].front();
        EXPECT_GT(differ(shot, plain, 0, 13), 40);
        EXPECT_GT(differ(shot, shots[static_cast<size_t>(other)], 0, 3), 10);
        EXPECT_EQ(differ(shot, shots[static_cast<size_t>(other)], 4, 13), 0);
        if (vga) {
          EXPECT_EQ(differ(shot, firstInversion, 0, 13) == 0, inversion == 1);
        }
      }
    }
    for (int launch = 1; launch <= kLabelLaunches; ++launch) {
      test::PngImage after;
      ASSERT_TRUE(test::LoadPng(run.dir + "/after" + std::to_string(launch) + ".png", after));
      EXPECT_EQ(differ(after, plain, 0, 13), 0);
    }
    test::RemoveWhenPassed(run.dir);
  }
}

}  // namespace
}  // namespace hv

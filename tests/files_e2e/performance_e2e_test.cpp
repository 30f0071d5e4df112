// The Performance menu of the real program, heard on the MIDI log: the articulation chosen by
// clicks, arrows and Enter lengthens or shortens the replayed notes, and the replay count
// decides how often an activity's example may be heard.
#include <gtest/gtest.h>

#include <sstream>

#include "files_e2e.h"

namespace hv {
namespace {

using test::Script;

struct LogLine {
  long ms;
  std::string bytes;
};

std::vector<LogLine> ReadLog(const std::string& path) {
  std::istringstream in(test::ReadFileText(path));
  std::vector<LogLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space != std::string::npos)
      lines.push_back({std::stol(line.substr(0, space)), line.substr(space + 1)});
  }
  return lines;
}

bool IsNoteOn(const std::string& bytes) {
  return bytes.size() == 8 && bytes[0] == '9' && bytes.substr(6) != "00";
}

// How long each note played at or after `fromMs` sounded: from its note-on to the note-on of
// velocity 0 (or note-off) of the same key.
std::vector<long> NoteLengths(const std::vector<LogLine>& log, long fromMs = 0) {
  std::vector<long> lengths;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].ms < fromMs || !IsNoteOn(log[i].bytes)) continue;
    const std::string key = log[i].bytes.substr(1, 5);  // channel and note number
    for (size_t j = i + 1; j < log.size(); ++j) {
      const std::string& b = log[j].bytes;
      const bool ends = (b[0] == '9' && b.substr(1, 5) == key && b.substr(6) == "00") ||
                        (b[0] == '8' && b.substr(1, 5) == key);
      if (ends) {
        lengths.push_back(log[j].ms - log[i].ms);
        break;
      }
    }
  }
  return lengths;
}

int NoteOnsFrom(const std::vector<LogLine>& log, long fromMs) {
  int n = 0;
  for (const LogLine& l : log) n += l.ms >= fromMs && IsNoteOn(l.bytes);
  return n;
}

// The middle of each articulation cell, and the two text lines of the menu.
constexpr double kStaccatoX = 190, kTopY = 40;
constexpr double kVoiceRotateY = 130, kReplayCountY = 150;

TEST(PerformanceE2e, ArticulationIsHeardInTheReplay) {
  const std::string dir = test::PreparedDir("articulation");
  Script script(test::kVgaScreen);
  script.Start().Click(300, test::RowY(16));
  // A click on Staccato keeps the menu open; Esc applies the marked cell and closes it.
  script.Key("ALT-P").Click(kStaccatoX, kTopY).Shot("staccato").Key("ESC").Key("R").Settle(40);
  // Up from Staccato marks Tied; Enter applies it.
  script.Key("ALT-P").Key("UP").Key("ENTER").Key("R").Settle(40);
  // Down from Tied wraps to Staccato.
  script.Key("ALT-P").Key("DOWN").Key("ESC").Key("R").Settle(40);
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const std::string log = dir + "/midi.log";
  const test::RunResult run = test::RunHarmovista({"--midi-log=" + log}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<long> lengths = NoteLengths(ReadLog(log));
  ASSERT_GE(lengths.size(), 3u);
  const long staccato = lengths[lengths.size() - 3];
  const long tied = lengths[lengths.size() - 2];
  const long again = lengths[lengths.size() - 1];
  EXPECT_GT(staccato, 0);
  // A quarter note sounds a quarter of its length staccato and its whole length tied.
  EXPECT_NEAR(static_cast<double>(tied), 4.0 * staccato, 3.0);
  EXPECT_NEAR(static_cast<double>(again), staccato, 2.0);
  test::Done(dir);
}

// The Staccato picture's dots show on the two-colour displays as in the notes' white: each dot
// is two pixels side by side at the device point nearest virtual (188, 63) and (212, 57).
TEST(PerformanceE2e, StaccatoDotsShowOnTwoColourDisplays) {
  const struct {
    const char* display;
    test::Screen screen;
  } cases[] = {{"cga", test::kCgaScreen},
               {"mcga", test::kCgaScreen},
               {"herc", test::kHercScreen},
               {"egamono", test::kEgaScreen}};
  for (const auto& c : cases) {
    const std::string dir = test::PreparedDir(std::string("staccato_") + c.display);
    Script script(c.screen);
    script.Start().Key("ALT-P").Shot("menu").Key("ESC").Quit();
    const test::RunResult run =
        test::RunHarmovista({std::string("--display=") + c.display}, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << c.display << ": " << run.err;
    test::PngImage menu;
    ASSERT_TRUE(test::LoadPng(dir + "/menu.png", menu)) << c.display;
    for (const auto& [vx, vy] : {std::pair{188.0, 63.0}, std::pair{212.0, 57.0}}) {
      const int x = static_cast<int>(std::nearbyint(vx * c.screen.ScaleX()));
      const int y = static_cast<int>(std::nearbyint(vy * c.screen.ScaleY()));
      EXPECT_EQ(menu.At(x, y), 0xFFFFFFu) << c.display << " dot at " << vx << "," << vy;
      EXPECT_EQ(menu.At(x + 1, y), 0xFFFFFFu) << c.display << " dot at " << vx << "," << vy;
    }
    test::Done(dir);
  }
}

// Sets the replay count from the Performance menu: a click on its line, `text`, Enter; then Esc
// closes the menu.
Script& NewCount(Script& s, const std::string& text) {
  s.Key("ALT-P").Click(200, kReplayCountY);
  if (!text.empty()) s.Line("type " + text);
  return s.Key("ENTER").Key("ESC");
}
Script& InstrumentsDump(Script& s, const std::string& name) {
  s.Key("ALT-S").Click(350, 47).Text(name);
  return s.Line(test::TextClick(1, 1, true)).Settle(20);
}

TEST(PerformanceE2e, ReplayCountAndVoiceRotation) {
  const std::string dir = test::PreparedDir("replay_count");
  Script script(test::kVgaScreen);
  script.Start();
  NewCount(script, "0");
  InstrumentsDump(script, "count0");
  NewCount(script, "150");
  InstrumentsDump(script, "count150");
  NewCount(script, "many");
  InstrumentsDump(script, "count_text");
  script.Key("ALT-P").Click(200, kVoiceRotateY).Shot("rotate_off").Key("ESC");
  InstrumentsDump(script, "rotate");
  script.Key("ALT-S").Click(350, 78).Key("ENTER").Key("Y");
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectTextAt(dir + "/count0.txt", 64, 22, " 0");
  test::ExpectTextAt(dir + "/count150.txt", 64, 22, "99");
  test::ExpectTextAt(dir + "/count_text.txt", 64, 22, "99");  // not a number: no change
  test::ExpectTextAt(dir + "/rotate.txt", 29, 21, "OFF");
  const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
  EXPECT_EQ(saved.replayCount, 100);
  EXPECT_FALSE(saved.voiceRotate);
  test::Done(dir);
}

// Triads, the seventh activity: its triad is played once, and Replay plays it again while the
// replay count allows.
int NoteOnsAfterReplays(const std::string& dir, const std::string& count) {
  Script script(test::kVgaScreen);
  script.Start();
  if (!count.empty()) NewCount(script, count);
  script.Key("ALT-A");
  for (int i = 0; i < 6; ++i) script.Line("key DOWN");
  script.Key("ENTER").Settle(100);
  // Far later than anything the activity plays on its own, Replay twice.
  script.Line("wait 100000").Key("R").Settle(100).Key("R").Settle(100);
  script.Key("ALT-B").Settle(40);
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const std::string log = dir + "/midi" + count + ".log";
  const test::RunResult run = test::RunHarmovista({"--midi-log=" + log}, script.Text(), dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return NoteOnsFrom(ReadLog(log), 100000);
}

TEST(PerformanceE2e, TheReplayCountLimitsTheHearings) {
  const std::string dir = test::PreparedDir("hearings");
  // The default count allows one replay of the three notes; 0 allows none; 2 allows both.
  EXPECT_EQ(NoteOnsAfterReplays(dir, ""), 3);
  EXPECT_EQ(NoteOnsAfterReplays(dir, "0"), 0);
  EXPECT_EQ(NoteOnsAfterReplays(dir, "2"), 6);
  test::Done(dir);
}

}  // namespace
}  // namespace hv

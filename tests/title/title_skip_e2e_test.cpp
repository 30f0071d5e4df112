// Skipping the title screen of the real program with a key or a click: the music stops at once
// (the interface's stop, the note-offs and the controller resets are heard), the picture stays
// 500 ms more and is then cleared, and the key or click that skipped never reaches the main
// screen.
#include <gtest/gtest.h>

#include <set>

#include "title_support.h"

namespace hv {
namespace {

using test::PngImage;
using test::Screen;

struct SkipCase {
  const char* name;
  const char* input;  // "key NAME", or "click" / "rclick" on the point below
  int64_t atMs;       // when: a key may wait from the start, but the mouse is reset as the
                      // graphics screen opens, so a click must come once the title is up
};

void PrintTo(const SkipCase& c, std::ostream* os) {
  *os << c.name;
}

// Staff row 17 at x 300 on VGA: a left click there on the main screen places a note; a right
// click there erases, which on an empty score sounds the buzz. "S" on the main screen opens the
// Statistics screen.
const Screen kScreen = test::kVgaScreen;
std::string ClickLine(const char* kind) {
  return std::string(kind) + " " + std::to_string(kScreen.X(300)) + " " +
         std::to_string(kScreen.Y(test::RowY(17)));
}

class TitleSkipE2e : public ::testing::TestWithParam<SkipCase> {};

TEST_P(TitleSkipE2e, StopsTheMusicClearsAndIsConsumed) {
  const SkipCase& skip = GetParam();
  const std::string dir = test::PreparedDir(std::string("title_skip_") + skip.name);
  test::TimedScript script;
  const std::string input(skip.input);
  script.At(skip.atMs, input.rfind("key ", 0) == 0 ? input : ClickLine(skip.input));
  for (int64_t ms = 200; ms <= 1500; ms += 50) script.At(ms, "screenshot at" + std::to_string(ms));
  script.At(2500, "screenshot main").Quit();
  const test::RunResult run =
      test::RunHarmovista({"--display=vga", "--midi-log=" + dir + "/midi.log"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The music started, and the interface stopped it soon after.
  const std::vector<test::MidiLine> log = test::ReadMidiLog(dir + "/midi.log");
  const int stop = test::FindMidi(log, {0xFC});
  ASSERT_GE(stop, 0) << "no stop from the interface";
  const int64_t stopMs = log[static_cast<size_t>(stop)].ms;
  EXPECT_LT(stopMs, 1000) << "the music was not skipped";
  // Notes were sounding when the skip came; when the interface has stopped, none is left
  // sounding, and no note starts again (a click that reached the main screen would sound the
  // buzz). Every channel then gets its controllers reset.
  std::multiset<std::pair<int, int>> sounding;  // (channel, note) of notes not yet ended
  auto track = [&sounding](const test::MidiLine& m) {
    if (test::IsNoteOn(m)) sounding.insert({m.bytes[0] & 0x0F, m.bytes[1]});
    if (test::IsNoteOff(m)) {
      auto it = sounding.find({m.bytes[0] & 0x0F, m.bytes[1]});
      if (it != sounding.end()) sounding.erase(it);
    }
  };
  size_t i = 0;
  for (; i < log.size() && log[i].ms < stopMs; ++i) track(log[i]);
  EXPECT_FALSE(sounding.empty()) << "the skip came before any note sounded";
  for (; i < log.size(); ++i) {
    track(log[i]);
    if (i > static_cast<size_t>(stop)) {
      EXPECT_FALSE(test::IsNoteOn(log[i])) << "a note at " << log[i].ms;
    }
  }
  EXPECT_TRUE(sounding.empty()) << sounding.size() << " notes left sounding";
  int64_t lastResetMs = -1;
  for (int channel = 0; channel < 16; ++channel) {
    for (const std::vector<int>& reset : {std::vector<int>{0xE0 + channel, 0x00, 0x40},
                                          {0xB0 + channel, 0x01, 0x00},
                                          {0xB0 + channel, 0x40, 0x00}}) {
      const int at = test::FindMidi(log, reset, static_cast<size_t>(stop));
      ASSERT_GE(at, 0) << "no reset " << reset[0] << " " << reset[1];
      lastResetMs = std::max(lastResetMs, log[static_cast<size_t>(at)].ms);
    }
  }

  // The title was cut short: from the skip on nothing more is drawn until, 500 ms after the
  // music stopped, the main screen stands as it does without the title.
  PngImage main;
  ASSERT_TRUE(test::LoadPng(dir + "/main.png", main));
  int titleShots = 0, mainShots = 0;
  PngImage firstTitle;
  for (int64_t ms = 200; ms <= 1500; ms += 50) {
    PngImage shot;
    ASSERT_TRUE(test::LoadPng(dir + "/at" + std::to_string(ms) + ".png", shot));
    if (test::DifferingPixels(shot, main) == 0) {
      ++mainShots;
      EXPECT_GE(ms, lastResetMs + 500) << "cleared before the 500 ms had passed";
      continue;
    }
    if (ms < stopMs) continue;  // the start-up
    EXPECT_LE(ms, lastResetMs + 550) << "the title stayed too long";
    if (titleShots++ == 0) {
      firstTitle = shot;
      // The border in the frame colour stands.
      EXPECT_GT(test::CountRgb(shot, 0, 0, kScreen.width - 1, 2, test::SlotRgb(1)), kScreen.width);
    } else {
      EXPECT_EQ(test::DifferingPixels(shot, firstTitle), 0) << "drawn on after the skip at " << ms;
    }
  }
  EXPECT_GT(titleShots, 0);
  EXPECT_GT(mainShots, 0);
  test::ExpectMainScreenReference(dir + "/main.png", "main_empty_Vga");
}

// Closing the window while the title plays skips it; with no progress the program then ends
// with its exit banner, the music stopped and no note left sounding.
TEST(TitleCloseE2e, AWindowCloseSkipsTheTitleAndEnds) {
  const std::string dir = test::PreparedDir("title_close");
  test::TimedScript script;
  script.At(300, "close");
  for (int i = 0; i < 40; ++i) script.Line("wait 50");
  const test::RunResult run =
      test::RunHarmovista({"--display=vga", "--midi-log=" + dir + "/midi.log"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Harmovista Demo"), std::string::npos) << run.out;
  const std::vector<test::MidiLine> log = test::ReadMidiLog(dir + "/midi.log");
  const int stop = test::FindMidi(log, {0xFC});
  ASSERT_GE(stop, 0) << "no stop from the interface";
  EXPECT_LT(log[static_cast<size_t>(stop)].ms, 1000) << "the title was not skipped";
  std::multiset<std::pair<int, int>> sounding;
  for (const test::MidiLine& m : log) {
    if (test::IsNoteOn(m)) sounding.insert({m.bytes[0] & 0x0F, m.bytes[1]});
    if (test::IsNoteOff(m)) {
      auto it = sounding.find({m.bytes[0] & 0x0F, m.bytes[1]});
      if (it != sounding.end()) sounding.erase(it);
    }
  }
  EXPECT_TRUE(sounding.empty()) << sounding.size() << " notes left sounding";
}

INSTANTIATE_TEST_SUITE_P(Skips, TitleSkipE2e,
                         ::testing::Values(SkipCase{"Key", "key S", 0},
                                           SkipCase{"ExtendedKey", "key F1", 0},
                                           SkipCase{"LeftClick", "click", 100},
                                           SkipCase{"RightClick", "rclick", 100}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hv

// The Performance pull-down: articulation by keys and clicks, voice rotation, the replay count
// and the clicks that close it.
#include "screen/performance_menu.h"

#include <gtest/gtest.h>

#include "files_screen.h"
#include "midi/performance.h"
#include "state/setup_record.h"

namespace hv {
namespace {

using test::FilesScreen;

// These tests drive the pull-down with scripted keys and clicks: input is queued first,
// PerformanceMenu() runs until something closes it, and then the global setup and soundingLength
// are checked. Where a frame is taken beforehand, comparing it afterwards shows that the screen
// under the menu was put back. The panel spans virtual columns 160 to 310 and rows 19 to 160, with
// four articulation cells on top, then voice rotation, then the replay count. Click points sit
// mostly on the borders of these areas, so a boundary that moves by one makes a test fail.
TEST(PerformanceMenu, UpFromStaccatoSelectsTiedAndEnterAppliesIt) {
  FilesScreen s;
  ApplyArticulation(ARTICULATION_STACCATO);
  ASSERT_EQ(soundingLength, 137);
  const auto before = FilesScreen::Frame();
  s.Feed("key UP\nkey ENTER\nkey x");
  PerformanceMenu();
  EXPECT_EQ(setup.articulation, ARTICULATION_TIED);
  EXPECT_EQ(soundingLength, noteLength);
  EXPECT_EQ(FilesScreen::Frame(), before);
  EXPECT_FALSE(pc::KeyPressed());  // the keyboard is drained on closing
}

// From Tied, the first DOWN wraps to Staccato and the second reaches Legato. ESC keeps that
// choice, it does not cancel: 385 is seven tenths of the note length of 550.
TEST(PerformanceMenu, DownWrapsAndEscAppliesToo) {
  FilesScreen s;
  ApplyArticulation(ARTICULATION_TIED);
  s.Feed("key DOWN\nkey DOWN\nkey ESC");
  PerformanceMenu();
  EXPECT_EQ(setup.articulation, ARTICULATION_LEGATO);
  EXPECT_EQ(soundingLength, 385);
}

TEST(PerformanceMenu, ClickingACellSetsItsArticulationAndStaysOpen) {
  struct Case {
    double x, y;
    uint8_t articulation;
    int16_t sounding;
  };
  // The points are corners of the cells: columns divide between 234 and 235, rows between 68 and
  // 69. Cell 1 sounds a quarter of 550, cut to 137, and cells 3 and 4 both sound the full 550.
  for (const Case& c : {Case{160, 19, 1, 137}, Case{234, 68, 1, 137}, Case{235, 19, 2, 385},
                        Case{310, 68, 2, 385}, Case{160, 69, 3, 550}, Case{310, 117, 4, 550}}) {
    FilesScreen s;
    // The cell click leaves the menu open, so the right click is needed to make PerformanceMenu()
    // return.
    s.FeedLater(FilesScreen::ClickAt(c.x, c.y) + "\nwait 5\nrclick 1 1");
    PerformanceMenu();
    EXPECT_EQ(setup.articulation, c.articulation) << c.x << "," << c.y;
    EXPECT_EQ(soundingLength, c.sounding) << c.x << "," << c.y;
  }
}

TEST(PerformanceMenu, ClicksOutsideCloseWithoutChange) {
  // Each point lies one unit beyond a different edge of the panel: left, right, top and bottom.
  for (const auto& [x, y] : {std::pair{159.0, 40.0}, std::pair{311.0, 40.0}, std::pair{200.0, 18.0},
                             std::pair{200.0, 161.0}}) {
    FilesScreen s;
    const auto before = FilesScreen::Frame();
    s.FeedLater(FilesScreen::ClickAt(x, y));
    PerformanceMenu();
    EXPECT_EQ(setup.articulation, ARTICULATION_LEGATO);
    EXPECT_EQ(setup.replayCount, 2);
    EXPECT_TRUE(setup.voiceRotate);
    EXPECT_EQ(FilesScreen::Frame(), before) << x << "," << y;
  }
}

// Rows 118 and 140 are the first and last of the voice rotation area. The second call starts from
// what the first one left in setup, so the flag goes off and then on again.
TEST(PerformanceMenu, VoiceRotateToggles) {
  FilesScreen s;
  s.FeedLater(FilesScreen::ClickAt(200, 118) + "\nwait 5\nrclick 1 1");
  PerformanceMenu();
  EXPECT_FALSE(setup.voiceRotate);
  s.FeedLater(FilesScreen::ClickAt(300, 140) + "\nwait 5\nrclick 1 1");
  PerformanceMenu();
  EXPECT_TRUE(setup.voiceRotate);
}

struct CountCase {
  const char* typed;
  int replayCount;
};

class ReplayCountTest : public ::testing::TestWithParam<CountCase> {};

// The stored count is one more than the number typed, held within 1 to 100: 5 gives 6, 150 gives
// 100 and -3 gives 1. A leading $ reads as hexadecimal, so $10 is 16 and gives 17. Text that is
// not wholly a number leaves the count at 2.
TEST_P(ReplayCountTest, NewCount) {
  FilesScreen s;
  s.FeedLater(FilesScreen::ClickAt(200, 150) + "\nwait 1\ntype " + GetParam().typed +
              "\nkey ENTER\nkey ESC");
  PerformanceMenu();
  EXPECT_EQ(setup.replayCount, GetParam().replayCount);
}

INSTANTIATE_TEST_SUITE_P(Entries, ReplayCountTest,
                         ::testing::Values(CountCase{"0", 1}, CountCase{"150", 100},
                                           CountCase{"98", 99}, CountCase{"5", 6},
                                           CountCase{"$10", 17}, CountCase{"abc", 2},
                                           CountCase{"4x", 2}, CountCase{"-3", 1}));

TEST(PerformanceMenu, CancellingTheCountClosesTheMenu) {
  FilesScreen s;
  const auto before = FilesScreen::Frame();
  // One ESC both drops the typed 7, which would have given 8, and ends the menu, as no further
  // input follows to close it.
  s.FeedLater(FilesScreen::ClickAt(170, 141) + "\nwait 1\ntype 7\nkey ESC");
  PerformanceMenu();
  EXPECT_EQ(setup.replayCount, 2);
  EXPECT_EQ(FilesScreen::Frame(), before);
}

TEST(PerformanceMenu, RightClickCloses) {
  FilesScreen s;
  const auto before = FilesScreen::Frame();
  // The point is inside an articulation cell, so this also shows that a right click selects
  // nothing.
  s.FeedLater("rclick 200 100");
  PerformanceMenu();
  EXPECT_EQ(setup.articulation, ARTICULATION_LEGATO);
  EXPECT_EQ(FilesScreen::Frame(), before);
}

}  // namespace
}  // namespace hv

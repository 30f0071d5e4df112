// The main loop's passes: keys before clicks, the dispatch of icons, staff rows, Oops and
// oKay, the speed controls, right clicks, the crossbars and the window's close request.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device_points.h"
#include "headless_machine.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "shell/startup.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {
namespace {

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::HeadlessOptions options;
    options.mpu = false;
    machine_ = std::make_unique<test::HeadlessMachine>(options);
    SetDefaults();
    setup.Instrument(1).channel = 0;
    OpenGraphics();
    BuildHighlightTable();
    y175 = static_cast<int16_t>(Nearest(175 * ScaleY));
    startingUp = false;
    DrawMainScreen();
  }
  void TearDown() override { machine_.reset(); }

  void Feed(const std::string& line) { machine_->Feed(line); }
  void Click(double vx, double vy) { Feed(test::PointerLine("click", vx, vy)); }
  void RClick(double vx, double vy) { Feed(test::PointerLine("rclick", vx, vy)); }
  // Runs passes until the fed input has been taken (each pass takes at most one command).
  void Passes(int n = 1) {
    for (int i = 0; i < n; ++i) MainLoopPass();
  }

  std::unique_ptr<test::HeadlessMachine> machine_;
};

TEST_F(MainLoopTest, ClickOnAStaffRowPlacesTheCurrentIcon) {
  Click(300, 127);  // row 17
  Passes();
  ASSERT_EQ(entryCount, 1);
  EXPECT_EQ(ScoreBuffer[1].position, 17);
  EXPECT_EQ(ScoreBuffer[1].code, 37);
  EXPECT_EQ(ScoreBuffer[1].x, 300);
  EXPECT_EQ(rememberedCount, 0);
}

TEST_F(MainLoopTest, FunctionKeysAndIconClicksChooseTheIcon) {
  Feed("key F1");
  Passes();
  EXPECT_EQ(currentIcon, 35);
  Feed("key F10");
  Passes();
  EXPECT_EQ(currentIcon, 50);
  Click(30, 320);  // double sharp icon
  Passes();
  EXPECT_EQ(currentIcon, 46);
  Click(150, 270);  // quarter note icon
  Passes();
  EXPECT_EQ(currentIcon, 37);
  // Only the chosen icon is marked.
  const HighlightRect& marked = deviceHighlight[37];
  EXPECT_EQ(pc::Gfx().GetPixel(marked.x1 + 1, marked.y1 + 1), maxColor);
  for (int item : {35, 46, 50}) {
    const HighlightRect& r = deviceHighlight[item];
    EXPECT_EQ(pc::Gfx().GetPixel(r.x1 + 1, r.y1 + 1), 0) << "item " << item;
  }
}

TEST_F(MainLoopTest, OkayClearsAndOopsBringsTheScoreBack) {
  Click(200, 127);
  Passes();
  Click(260, 180);
  Passes();
  Click(320, 105);
  Passes();
  ASSERT_EQ(entryCount, 3);
  const std::vector<uint8_t> withNotes = pc::Gfx().Pixels();
  Feed("key K");
  Passes();
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(rememberedCount, 3);
  Feed("key O");
  Passes();
  EXPECT_EQ(entryCount, 3);
  EXPECT_EQ(pc::Gfx().Pixels(), withNotes);  // the same picture again
  // Oops now removes the last note; once more, the next one.
  Feed("key o");
  Passes();
  EXPECT_EQ(entryCount, 2);
  Click(420, 136);  // a new note after a removal
  Passes();
  EXPECT_EQ(entryCount, 3);
  EXPECT_EQ(ScoreBuffer[3].position, 19);
}

TEST_F(MainLoopTest, OopsOnAnEmptyScoreWithNothingRememberedDoesNothing) {
  Feed("key O");
  Passes();
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(rememberedCount, 0);
}

TEST_F(MainLoopTest, RightClickErasesButNeverDispatches) {
  Click(300, 127);
  Passes();
  Click(340, 127);
  Passes();
  ASSERT_EQ(entryCount, 2);
  RClick(303, 127);  // within 4 units of the first note
  Passes();
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(ScoreBuffer[1].x, Nearest(test::DeviceX(340) / ScaleX));  // the second note is left
  RClick(360, 127);  // 20 units from the note: nothing
  Passes();
  EXPECT_EQ(entryCount, 1);
  // On a menu title or an icon it only reaches the erasing, which finds nothing there.
  RClick(10, 10);
  Passes();
  RClick(30, 270);
  Passes();
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(currentIcon, 37);
  EXPECT_EQ(commandCode, -1);
}

TEST_F(MainLoopTest, KeyComesFirstAndTheClickIsTakenOnTheNextPass) {
  Feed("key F1");
  Click(300, 127);
  Passes();
  EXPECT_EQ(currentIcon, 35);
  EXPECT_EQ(entryCount, 0);  // the click waits in the driver
  Passes();
  ASSERT_EQ(entryCount, 1);
  EXPECT_EQ(ScoreBuffer[1].code, 35);
}

TEST_F(MainLoopTest, SpeedControls) {
  EXPECT_EQ(speed, 55);
  Feed("key +");
  Passes();
  EXPECT_EQ(speed, 50);
  EXPECT_EQ(noteLength, 500);
  EXPECT_EQ(soundingLength, 350);
  Feed("key -");
  Passes();
  Feed("key -");
  Passes();
  EXPECT_EQ(speed, 60);
  Click(630, 251);  // the top of the bar
  Passes();
  EXPECT_EQ(speed, 10);
  Feed("key +");  // does nothing at 10
  Passes();
  EXPECT_EQ(speed, 10);
  EXPECT_EQ(noteLength, 100);
  Click(630, 299);  // the bottom of the bar
  Passes();
  EXPECT_EQ(speed, 100);
  Click(600, 290);  // "-" does nothing at 100
  Passes();
  EXPECT_EQ(speed, 100);
  EXPECT_EQ(noteLength, 1000);
  setup.articulation = 1;
  Click(600, 260);  // "+"
  Passes();
  EXPECT_EQ(speed, 95);
  EXPECT_EQ(soundingLength, 237);  // Staccato: a quarter of 950, truncated
}

TEST_F(MainLoopTest, ClicksOnNothingDoNothing) {
  const std::vector<uint8_t> before = pc::Gfx().Pixels();
  for (auto [vx, vy] : {std::pair{320.0, 270.0}, std::pair{100.0, 300.0}, std::pair{300.0, 157.0},
                        std::pair{300.0, 250.0}, std::pair{50.0, 50.0}, std::pair{600.0, 10.0}}) {
    if (vy == 10.0) continue;
    Click(vx, vy);
    Passes();
  }
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(speed, 55);
  EXPECT_EQ(pc::Gfx().Pixels(), before);
}

TEST_F(MainLoopTest, CrossbarsPlaceAtTheirCrossing) {
  Feed("key UP");  // shows the crossbars at the start (320, 145.5)
  Feed("key UP");
  Feed("key LEFT");
  Feed("key ENTER");
  Passes();
  ASSERT_EQ(entryCount, 1);
  // 141 + 1 is row 20 (139..144); x 310 comes back through the device x: 309 on VGA.
  EXPECT_EQ(ScoreBuffer[1].position, 20);
  EXPECT_EQ(ScoreBuffer[1].x, 309);
  EXPECT_DOUBLE_EQ(crossbarY, 141);
  // From 145.5, Down skips the gap: 165.5 + 2 is row 22, the space above the bass staff.
  crossbarY = 145.5;
  Feed("key DOWN");
  Feed("key DOWN");
  Feed("key ENTER");
  Passes();
  ASSERT_EQ(entryCount, 2);
  EXPECT_EQ(ScoreBuffer[2].position, 22);
}

TEST_F(MainLoopTest, CrossbarsLeaveNoTraceAndAClickCancelsThem) {
  const std::vector<uint8_t> before = pc::Gfx().Pixels();
  Feed("key RIGHT");
  Feed("key RIGHT");
  Click(300, 127);  // cancels; the click is used up by the crossbars
  Passes();
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(pc::Gfx().Pixels(), before);
  Feed("key F2");  // an icon key works inside the crossbars too
  Passes();
  Feed("key DOWN");
  Feed("key F4");
  Feed("key ESC");
  Passes();
  EXPECT_EQ(currentIcon, 38);
  EXPECT_EQ(entryCount, 0);
}

TEST_F(MainLoopTest, CloseRequestCancelsTheCrossbarsAndIsThenAsked) {
  const std::vector<uint8_t> before = pc::Gfx().Pixels();
  student.Tally(5).tries = 1;
  Feed("key UP");  // the crossbars come up and wait for Enter
  Feed("close");
  Feed("wait 200");
  Feed("key N");  // "Discard your work?" No: the program goes on
  Passes();
  EXPECT_EQ(entryCount, 0);
  EXPECT_FALSE(quitRequested);
  EXPECT_FALSE(pc::QuitRequested());
  EXPECT_EQ(pc::Gfx().Pixels(), before);  // crossbars and the question box are gone
  // The crossbars answer the next arrow key as before.
  Feed("key UP");
  Feed("key ENTER");
  Passes();
  EXPECT_EQ(entryCount, 1);
}

TEST_F(MainLoopTest, CloseRequestWithoutProgressEndsTheLoop) {
  quitRequested = false;
  HandleCloseRequest();
  EXPECT_TRUE(quitRequested);
  quitRequested = false;
}

TEST_F(MainLoopTest, CloseRequestWithProgressAsksFirst) {
  student.Tally(3).tries = 1;
  quitRequested = false;
  Feed("key N");
  HandleCloseRequest();
  EXPECT_FALSE(quitRequested);  // No keeps the program running
  Feed("key Y");
  HandleCloseRequest();
  EXPECT_TRUE(quitRequested);
  quitRequested = false;
}

TEST_F(MainLoopTest, RequiredPulldownMemoryIsTheActivityMenuAreaPlus4096) {
  const uint32_t area =
      pc::Gfx().ImageSize(ToDevX(60) - 1, ToDevY(19) - 1, ToDevX(420) + 1, ToDevY(160) + 1);
  EXPECT_EQ(RequiredPulldownMemory(), area + 4096);
  EXPECT_GT(RequiredPulldownMemory(), 10u * 1024);
  EXPECT_LT(RequiredPulldownMemory(), 400u * 1024);
}

}  // namespace
}  // namespace hv

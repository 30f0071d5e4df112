// The speed bar's formula and the crossbars' stepping.
#include <gtest/gtest.h>

#include <vector>

#include "metrics.h"
#include "platform/devices/keyboard.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "state/state.h"

namespace hv {
namespace {

// Two pieces of pure screen logic are checked here through global state, with no screen opened.
// The speed bar tests set the display metrics with UseMetrics and then turn device rows into
// speeds, first from a table and then over each row that hits the bar. The crossbar tests set a
// start position and feed scan codes one at a time, comparing the position after each. The metrics
// or currentActivity must be set before the calls that depend on them, because both outlast a
// test.
struct BarCase {
  test::DisplayMetrics display;
  int deviceY;
  int16_t speed;
};

// Rows are device rows, so the same virtual row differs by display: virtual 251 falls at 343.5 on
// VGA and 142.7 on CGA, hence rows 344 and 143 for speed 10.
TEST(SpeedBar, SpeedFromTheClickRow) {
  const BarCase cases[] = {
      // the bar's top row (virtual 251) gives 10, its bottom row (virtual 299) 100
      {test::kVgaMetrics, 344, 10},   {test::kVgaMetrics, 410, 100}, {test::kVgaMetrics, 351, 20},
      {test::kVgaMetrics, 379, 60},   {test::kVgaMetrics, 407, 95},  {test::kEgaMetrics, 251, 10},
      {test::kEgaMetrics, 299, 100},  {test::kEgaMetrics, 272, 50},  {test::kHercMetrics, 249, 10},
      {test::kHercMetrics, 297, 100}, {test::kHercMetrics, 263, 35}, {test::kCgaMetrics, 143, 10},
      {test::kCgaMetrics, 170, 100},  {test::kCgaMetrics, 157, 55},
  };
  for (const BarCase& c : cases) {
    test::UseMetrics(c.display);
    EXPECT_EQ(SpeedFromBarY(c.deviceY), c.speed)
        << "driver " << c.display.driver << " row " << c.deviceY;
  }
}

TEST(SpeedBar, EveryRowOfTheBarGivesAStepOfFiveInRange) {
  for (const auto& display :
       {test::kVgaMetrics, test::kEgaMetrics, test::kHercMetrics, test::kCgaMetrics}) {
    test::UseMetrics(display);
    int16_t previous = 0;
    for (int y = 0; y < display.height; ++y) {
      // HitTest gives 51 for the bar, and rows elsewhere are passed over.
      if (HitTest(ToDevX(630), y) != 51) continue;
      const int16_t s = SpeedFromBarY(y);
      EXPECT_GE(s, 10);
      EXPECT_LE(s, 100);
      EXPECT_EQ(s % 5, 0);
      EXPECT_GE(s, previous) << "row " << y;  // lower on the bar is slower
      previous = s;
    }
    // This also fails if no row hit the bar, since previous would still be 0.
    EXPECT_EQ(previous, 100);
  }
}

struct Step {
  uint8_t scanCode;
  double x, y;  // position after the key
};

// Positions carry over from step to step, so each expectation builds on the one before. Steps of
// 4.5 and 10 are exact in binary, so no rounding error builds up.
void RunSteps(double startX, double startY, const std::vector<Step>& steps) {
  crossbarX = startX;
  crossbarY = startY;
  for (const Step& step : steps) {
    StepCrossbars(step.scanCode);
    EXPECT_DOUBLE_EQ(crossbarX, step.x);
    EXPECT_DOUBLE_EQ(crossbarY, step.y);
  }
}

TEST(Crossbars, UpFromTheStartStopsAt96) {
  currentActivity = 0;
  std::vector<Step> steps;
  double y = 145.5;
  // Eleven steps of 4.5 lead from 145.5 to 96, and the twelfth press must stay there.
  const double expected[] = {141, 136.5, 132, 127.5, 123, 118.5, 114, 109.5, 105, 100.5, 96, 96};
  for (double e : expected) {
    steps.push_back({pc::scan::kUp, 320, e});
    y = e;
  }
  RunSteps(320, 145.5, steps);
  EXPECT_DOUBLE_EQ(y, 96);
}

TEST(Crossbars, DownSkipsTheGapAndStopsAtTheLastRow) {
  currentActivity = 0;
  // The first press jumps 20, from 145.5 to 165.5, and later ones move 4.5 each.
  std::vector<Step> steps = {{pc::scan::kDown, 320, 165.5}};
  for (double y = 170; y <= 210.5; y += 4.5) steps.push_back({pc::scan::kDown, 320, y});
  steps.push_back({pc::scan::kDown, 320, 210.5});
  RunSteps(320, 145.5, steps);
  // And back up over the gap.
  RunSteps(320, 165.5, {{pc::scan::kUp, 320, 145.5}});
}

TEST(Crossbars, MelodicDictationReachesTheExtraRow) {
  // Activity 14 allows one row more, 215 instead of 210.5. The value is global, so it is set back
  // to 0 at the end.
  currentActivity = 14;
  RunSteps(320, 210.5, {{pc::scan::kDown, 320, 215}, {pc::scan::kDown, 320, 215}});
  currentActivity = 0;
}

TEST(Crossbars, ColumnsStepByTenBetween140And550) {
  std::vector<Step> left;
  for (double x = 310; x >= 140; x -= 10) left.push_back({pc::scan::kLeft, x, 145.5});
  left.push_back({pc::scan::kLeft, 140, 145.5});
  RunSteps(320, 145.5, left);
  std::vector<Step> right;
  for (double x = 330; x <= 550; x += 10) right.push_back({pc::scan::kRight, x, 145.5});
  right.push_back({pc::scan::kRight, 550, 145.5});
  RunSteps(320, 145.5, right);
}

}  // namespace
}  // namespace hv

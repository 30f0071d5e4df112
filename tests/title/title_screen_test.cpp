// The title screen's skip test, its note heads and captions, on a headless machine.
#include "screen/title_screen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "midi/mpu_driver.h"
#include "screen/border.h"
#include "screen/input.h"
#include "screen/screen_fixture.h"

namespace hv {
namespace {

struct SkipInput {
  const char* name;
  const char* lines;  // script lines fed before the look
  bool skips;
};

class CheckSkipTest : public ::testing::TestWithParam<SkipInput> {};

TEST_P(CheckSkipTest, SkipsOnAnyKeyOrClickAndLeavesNothingBehind) {
  const SkipInput& input = GetParam();
  test::ScreenFixture fixture(pc::Adapter::Vga);
  MouseFlush();
  fixture.machine->Feed(input.lines);
  bool skip = false;
  CheckSkip(skip);
  EXPECT_EQ(skip, input.skips);
  // Every waiting key was read, and neither button has a press left to count.
  EXPECT_FALSE(pc::KeyPressed());
  EXPECT_EQ(MouseButtonPresses(kLeftButton).pressCount, 0);
  EXPECT_EQ(MouseButtonPresses(kRightButton).pressCount, 0);
  // A later look with nothing new keeps the skip as it was.
  CheckSkip(skip);
  EXPECT_EQ(skip, input.skips);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CheckSkipTest,
    ::testing::Values(SkipInput{"Nothing", "", false}, SkipInput{"Key", "key a", true},
                      SkipInput{"ExtendedKey", "key F1", true},
                      SkipInput{"SeveralKeys", "key ESC\nkey ALT-F\ntype hello", true},
                      SkipInput{"LeftClick", "click 100 100", true},
                      SkipInput{"RightClick", "rclick 100 100", true},
                      SkipInput{"KeyAndBothButtons", "key ENTER\nclick 5 5\nrclick 6 6", true},
                      SkipInput{"MouseMove", "move 200 200", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct DisplayCase {
  const char* name;
  pc::Adapter adapter;
};

void PrintTo(const DisplayCase& d, std::ostream* os) {
  *os << d.name;
}

const DisplayCase kDisplays[] = {{"Vga", pc::Adapter::Vga},
                                 {"Ega", pc::Adapter::Ega},
                                 {"Cga", pc::Adapter::Cga},
                                 {"Mcga", pc::Adapter::Mcga},
                                 {"Hercules", pc::Adapter::Herc}};

class TitleOnDisplay : public ::testing::TestWithParam<DisplayCase> {};

// The maker's captions, as the title sets them, end before the right end of the staff lines.
TEST_P(TitleOnDisplay, CaptionsEndInsideTheStaff) {
  test::ScreenFixture fixture(GetParam().adapter);
  pc::Graphics& g = pc::Gfx();
  struct Caption {
    const char* text;
    int divX, divY;
    double x;
  };
  const Caption captions[] = {{TITLE_MAKER_NAME, 220, 175, 160},
                              {TITLE_MAKER_NOTICE, 380, 199, 162},
                              {TITLE_DESIGNER_CREDIT, 400, 199, 180}};
  g.SetTextStyle(pc::TextFont::SansSerif, 0, 1);
  for (const Caption& c : captions) {
    g.SetUserCharSize(centreX, c.divX, centreY, c.divY);
    EXPECT_LT(RoundDevX(c.x) + g.TextWidth(c.text), ToDevX(634)) << c.text;
    EXPECT_GT(g.TextWidth(c.text), 0) << c.text;
  }
}

// A title note head is a filled ellipse, also on a background dotted in the note's colour.
TEST_P(TitleOnDisplay, NoteHeadIsSolidOnTheDottedBackground) {
  test::ScreenFixture fixture(GetParam().adapter);
  pc::Graphics& g = pc::Gfx();
  DrawScreenBorder(DrawColor[1]);
  g.SetFillStyle(pc::FillPattern::CloseDot, DrawColor[1]);
  g.FloodFill(320, maxY - 4, 1);
  const int dotsBefore = test::ScreenFixture::CountLit(0, 0, maxX, maxY);
  ASSERT_GT(dotsBefore, 1000);
  g.SetColor(DrawColor[8]);
  for (auto [x, y] : {std::pair{200.0, 141.0}, {300.0, 126.0}, {400.0, 110.0}, {500.0, 94.0}}) {
    DrawTitleNote(x, y, 2.94, 3.1);
    const int px = RoundDevX(x), py = RoundDevY(y);
    const double cx = Nearest(px + 15 * ScaleX), cy = Nearest(py - 4 * ScaleY * 3.1);
    const double rx = Nearest(6 * ScaleX * 2.94), ry = Nearest(3 * ScaleY * 3.1);
    int inside = 0, unfilled = 0;
    for (int dy = -static_cast<int>(ry); dy <= ry; ++dy) {
      for (int dx = -static_cast<int>(rx); dx <= rx; ++dx) {
        // Well inside the outline.
        if (std::pow(dx / (rx - 1), 2) + std::pow(dy / (ry - 1), 2) > 0.8) continue;
        ++inside;
        if (g.GetPixel(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy) !=
            (DrawColor[8] & maxColor)) {
          ++unfilled;
        }
      }
    }
    EXPECT_GT(inside, 20) << x;
    EXPECT_EQ(unfilled, 0) << "note at " << x;
  }
  // The fills stayed inside the heads: below them the background is still dotted, neither
  // flooded nor wiped.
  const int top = ToDevY(200), bottom = ToDevY(340);
  const int area = (maxX + 1) * (bottom - top + 1);
  const int lit = test::ScreenFixture::CountLit(0, top, maxX, bottom);
  EXPECT_GT(lit, area / 16);
  EXPECT_LT(lit, area / 4);
}

// Music that is not playing never reaches a measure: the title does not wait for it, and ends
// with a cleared screen.
TEST_P(TitleOnDisplay, WithoutMusicTheTitleEndsAtOnceCleared) {
  test::ScreenFixture fixture(GetParam().adapter);
  ASSERT_FALSE(playing);
  const int64_t start = fixture.machine->NowMs();
  ShowTitleScreen();
  EXPECT_FALSE(playing);
  EXPECT_EQ(test::ScreenFixture::CountLit(0, 0, maxX, maxY), 0);
  EXPECT_LT(fixture.machine->NowMs() - start, 5000);
}

INSTANTIATE_TEST_SUITE_P(Displays, TitleOnDisplay, ::testing::ValuesIn(kDisplays),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hv

// The main screen as drawn on each display: frame lines, icons, title, menu bar, the speed bar,
// the marked icon, and the highlight operation.
#include <gtest/gtest.h>

#include <filesystem>

#include "screen/input.h"
#include "screen_fixture.h"

namespace hv {
namespace {

struct DisplayCase {
  pc::Adapter adapter;
  const char* name;
};
void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.name;
}

class MainScreenTest : public ::testing::TestWithParam<DisplayCase> {
 protected:
  void SetUp() override {
    // A folder of this process's own: the whole shuffled run and the one-test runs of this
    // binary draw at the same time.
    dir_ = test::MakeTempDir("main-screen");
    screen_ = std::make_unique<test::ScreenFixture>(GetParam().adapter, dir_.string());
    DrawMainScreen();
  }
  void TearDown() override {
    // One file per test and display, kept with HV_KEEP_TEST_FILES.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string file = test.substr(0, test.find('/')) + "_" + GetParam().name + ".png";
    test::ScreenFixture::SavePng((dir_ / file).string());
    screen_.reset();
  }
  // The colour number the frame and icon colours land on in the framebuffer.
  static int Lit(int slotColour) { return slotColour & maxColor; }

  std::filesystem::path dir_;
  std::unique_ptr<test::ScreenFixture> screen_;
};

TEST_P(MainScreenTest, FrameLinesAtTheirScaledPlaces) {
  pc::Graphics& g = pc::Gfx();
  const int frame = Lit(DrawColor[1]);
  // Horizontal lines under the menu bar and above, between and below the icon rows.
  for (int vx : {5, 200, 400, 630}) {
    EXPECT_EQ(g.GetPixel(ToDevX(vx), ToDevY(18)), frame) << "x " << vx;
    EXPECT_EQ(g.GetPixel(ToDevX(vx), ToDevY(250)), frame) << "x " << vx;
    EXPECT_EQ(g.GetPixel(ToDevX(vx), ToDevY(350)), frame) << "x " << vx;
  }
  EXPECT_EQ(g.GetPixel(ToDevX(100), ToDevY(300)), frame);
  EXPECT_EQ(g.GetPixel(ToDevX(500), ToDevY(300)), frame);
  // The dividers.
  for (int vx : {0, 63, 126, 189, 252, 315, 325, 639}) {
    EXPECT_EQ(g.GetPixel(ToDevX(vx), ToDevY(330)), frame) << "x " << vx;
  }
  for (int vx : {388, 451, 514, 577, 619}) {
    EXPECT_EQ(g.GetPixel(ToDevX(vx), ToDevY(260)), frame) << "x " << vx;
  }
  for (int vx : {514, 577, 619}) {  // the upper row only: the status area is open
    EXPECT_NE(g.GetPixel(ToDevX(vx), ToDevY(305)), frame) << "x " << vx;
  }
  EXPECT_EQ(g.GetPixel(ToDevX(600), ToDevY(275)), frame);
  // Nothing between the two dividers of the icon bar.
  EXPECT_EQ(test::ScreenFixture::CountLit(ToDevX(315) + 1, ToDevY(250) + 1, ToDevX(325) - 1,
                                          ToDevY(350) - 1),
            0);
}

TEST_P(MainScreenTest, TitleMenuBarAndIconsAreDrawn) {
  const int menu = Lit(DrawColor[3]);
  const int icons = Lit(DrawColor[4]);
  const int title = Lit(DrawColor[7]);
  // The title, centred around x 320 above the staves.
  EXPECT_GT(
      test::ScreenFixture::CountColor(ToDevX(200), ToDevY(20), ToDevX(440), ToDevY(58), title),
      100);
  EXPECT_EQ(test::ScreenFixture::CountLit(0, ToDevY(20), ToDevX(60), ToDevY(58)), 0);
  // Each menu title is ink in the menu bar.
  for (int item = 1; item <= 7; ++item) {
    const HighlightRect& r = deviceHighlight[item];
    EXPECT_GT(test::ScreenFixture::CountColor(r.x1, 0, r.x2, ToDevY(17), menu), 8)
        << "item " << item;
  }
  // Every icon and button has ink of the icon colour.
  for (int item : {35, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}) {
    const HighlightRect& r = deviceHighlight[item];
    EXPECT_GT(test::ScreenFixture::CountColor(r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y2 - 2, icons), 5)
        << "item " << item;
  }
}

TEST_P(MainScreenTest, QuarterNoteIconStaysMarked) {
  // The marked icon is inverted: its background reads as the inverse of colour 0.
  const HighlightRect& r = deviceHighlight[37];
  EXPECT_EQ(currentIcon, 37);
  EXPECT_EQ(pc::Gfx().GetPixel(r.x1 + 1, r.y1 + 1), maxColor);
  const HighlightRect& other = deviceHighlight[36];
  EXPECT_EQ(pc::Gfx().GetPixel(other.x1 + 1, other.y1 + 1), 0);
}

TEST_P(MainScreenTest, HighlightFlashesAndToggles) {
  const HighlightRect& r = deviceHighlight[40];
  const std::vector<uint8_t> before = pc::Gfx().Pixels();
  Highlight(40, false);
  EXPECT_EQ(pc::Gfx().Pixels(), before);  // a flash leaves the screen as it was
  Highlight(40, true);
  EXPECT_EQ(pc::Gfx().GetPixel(r.x1 + 1, r.y1 + 1), maxColor);
  Highlight(40, true);
  EXPECT_EQ(pc::Gfx().Pixels(), before);
  Highlight(9, true);  // an empty item changes nothing
  Highlight(70, false);
  Highlight(0, true);
  Highlight(71, true);
  EXPECT_EQ(pc::Gfx().Pixels(), before);
}

TEST_P(MainScreenTest, SpeedBarFollowsTheSpeed) {
  const int icons = Lit(DrawColor[4]);
  auto barPixels = [&] {
    return test::ScreenFixture::CountColor(ToDevX(621), ToDevY(251), ToDevX(637), ToDevY(299),
                                           icons);
  };
  const int atDefault = barPixels();
  speed = 10;
  DrawSpeedBar();
  const int full = barPixels();
  speed = 100;
  DrawSpeedBar();
  const int empty = barPixels();
  EXPECT_GT(full, atDefault);
  EXPECT_GT(atDefault, empty);
  EXPECT_LE(empty, ToDevX(637) - ToDevX(621) + 1);  // at most one row is left at 100
  speed = 55;
}

INSTANTIATE_TEST_SUITE_P(Displays, MainScreenTest,
                         ::testing::Values(DisplayCase{pc::Adapter::Vga, "Vga"},
                                           DisplayCase{pc::Adapter::Ega, "Ega"},
                                           DisplayCase{pc::Adapter::Ega64, "Ega64"},
                                           DisplayCase{pc::Adapter::EgaMono, "EgaMono"},
                                           DisplayCase{pc::Adapter::Cga, "Cga"},
                                           DisplayCase{pc::Adapter::Mcga, "Mcga"},
                                           DisplayCase{pc::Adapter::Herc, "Hercules"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hv

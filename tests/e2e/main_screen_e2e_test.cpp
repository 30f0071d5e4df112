// The real program on each display: the main screen with notes and accidentals of every kind
// placed with the mouse and the function keys, and the way out through File > Quit.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "platform/graphics/rgb.h"
#include "shell/startup.h"

namespace hv {
namespace {

using test::Screen;
using test::Script;

struct DisplayCase {
  const char* option;
  const char* name;
  Screen screen;
  const char* driverFile = nullptr;  // a display whose driver the library does not carry
};

struct Placement {
  const char* icon;  // the function key that chooses it
  int position;
  double x;
};

// Every note value and accidental, on both staves, with stems up and down and a ledger line.
const Placement kPlacements[] = {
    {"F1", 17, 200}, {"F2", 12, 240}, {"F3", 21, 280},  {"F4", 14, 320}, {"F5", 19, 360},
    {"F3", 25, 400}, {"F4", 30, 440}, {"F5", 23, 480},  {"F6", 24, 172}, {"F7", 28, 214},
    {"F8", 31, 253}, {"F9", 15, 412}, {"F10", 11, 495},
};

class MainScreenE2e : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MainScreenE2e, NotesAndAccidentalsOfEveryKind) {
  const DisplayCase& display = GetParam();
  const std::string dir = test::PreparedDir(std::string("main_") + display.name);
  if (display.driverFile != nullptr) test::WriteFileText(dir + "/" + display.driverFile, "driver");
  Script script(display.screen);
  script.Start().Shot("empty");
  for (const Placement& p : kPlacements) {
    script.Key(p.icon).Click(p.x, test::RowY(p.position));
  }
  script.Shot("notes").Quit();
  const test::RunResult run =
      test::RunHarmovista({std::string("--display=") + display.option}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(" Harmovista Demo "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(kExitNotice), std::string::npos) << run.out;

  test::PngImage empty, notes;
  ASSERT_TRUE(test::LoadPng(dir + "/empty.png", empty));
  ASSERT_TRUE(test::LoadPng(dir + "/notes.png", notes));
  ASSERT_EQ(empty.width, display.screen.width);
  ASSERT_EQ(empty.height, display.screen.height);
  const Screen& s = display.screen;
  // Each placement put ink to the left of its point.
  for (const Placement& p : kPlacements) {
    int changed = 0;
    for (int y = s.DevY(test::RowY(p.position) - 30); y <= s.DevY(test::RowY(p.position) + 30);
         ++y) {
      for (int x = s.DevX(p.x - 24); x <= s.DevX(p.x + 4); ++x) {
        if (empty.At(x, y) != notes.At(x, y)) ++changed;
      }
    }
    EXPECT_GT(changed, 4) << p.icon << " on " << p.position;
  }
  // The menu bar and the status area did not change.
  int menuBarChanges = 0;
  for (int y = 0; y < s.DevY(18); ++y) {
    for (int x = 0; x < s.width; ++x) menuBarChanges += empty.At(x, y) != notes.At(x, y);
  }
  EXPECT_EQ(menuBarChanges, 0);
  test::ExpectMatchesReference(dir + "/empty.png", std::string("main_empty_") + display.name);
  test::ExpectMatchesReference(dir + "/notes.png", std::string("main_notes_") + display.name);
  test::RemoveWhenPassed(dir);
}

INSTANTIATE_TEST_SUITE_P(Displays, MainScreenE2e,
                         ::testing::Values(DisplayCase{"vga", "Vga", test::kVgaScreen},
                                           DisplayCase{"ega", "Ega", test::kEgaScreen},
                                           DisplayCase{"cga", "Cga", test::kCgaScreen},
                                           DisplayCase{"herc", "Hercules", test::kHercScreen},
                                           DisplayCase{"ega64", "Ega64", test::kEgaScreen},
                                           DisplayCase{"egamono", "EgaMono", test::kEgaScreen},
                                           DisplayCase{"mcga", "Mcga", test::kCgaScreen},
                                           DisplayCase{"att400", "Att400", test::kCgaScreen,
                                                       "ATT400.DRV"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MainScreenE2eColours, VgaDrawsWithTheSchemesColours) {
  const std::string dir = test::PreparedDir("main_colours");
  Script script(test::kVgaScreen);
  script.Start().Key("F3").Click(300, test::RowY(17)).Shot("main").Quit();
  const test::RunResult run = test::RunHarmovista({"--display=vga"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::PngImage image;
  ASSERT_TRUE(test::LoadPng(dir + "/main.png", image));
  const Screen& s = test::kVgaScreen;
  auto slot = [](int k) { return pc::EgaPaletteColor(PALETTE_TABLE[DEFAULT_COLOR_SCHEME[k - 1]]); };
  // Frame lines in slot 1, staff lines in slot 2, menu texts in 3, icons in 4, the title in 7,
  // the note in 8.
  EXPECT_EQ(image.At(s.DevX(200), s.DevY(250)), slot(1));
  EXPECT_EQ(image.At(s.DevX(300), s.DevY(250)), slot(1));
  EXPECT_EQ(image.At(s.DevX(500), s.DevY(118)), slot(2));
  EXPECT_GT(test::CountRgb(image, 0, 0, s.DevX(35), s.DevY(17), slot(3)), 10);
  EXPECT_GT(test::CountRgb(image, s.DevX(330), s.DevY(252), s.DevX(386), s.DevY(298), slot(4)), 10);
  EXPECT_GT(test::CountRgb(image, s.DevX(100), s.DevY(20), s.DevX(540), s.DevY(58), slot(7)), 200);
  EXPECT_GT(test::CountRgb(image, s.DevX(270), s.DevY(100), s.DevX(305), s.DevY(140), slot(8)), 10);
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv

// The Statistics screen of the real program: opened by key S or a click on the status area,
// its title, rows and dotted band, and the fully redrawn main screen it returns to.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "platform/graphics/rgb.h"

namespace hv {
namespace {

using test::Script;

uint32_t SlotColour(int k) {
  return pc::EgaPaletteColor(PALETTE_TABLE[DEFAULT_COLOR_SCHEME[k - 1]]);
}

TEST(StatisticsE2e, RowsTotalsAndTheWayBack) {
  const std::string dir = test::PreparedDir("statistics");
  test::WriteStudentFile(dir + "/Maria.Dat", "Maria Example",
                         {{1, {3, 4}}, {7, {2, 3}}, {14, {0, 2}}});
  Script script(test::kVgaScreen);
  script.Start().Shot("main").Key("S").Shot("stats").Key("SPACE").Shot("back");
  script.Click(400, 320).Shot("clicked").Click(100, 100).Shot("back2").QuitDiscarding();
  const test::RunResult run =
      test::RunHarmovista({"--display=vga", "Maria.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::PngImage main, stats, back, clicked, back2;
  ASSERT_TRUE(test::LoadPng(dir + "/main.png", main));
  ASSERT_TRUE(test::LoadPng(dir + "/stats.png", stats));
  ASSERT_TRUE(test::LoadPng(dir + "/back.png", back));
  ASSERT_TRUE(test::LoadPng(dir + "/clicked.png", clicked));
  ASSERT_TRUE(test::LoadPng(dir + "/back2.png", back2));
  const test::Screen& s = test::kVgaScreen;

  // The band between the screen border and the table's frame is dotted in the icon colour.
  const int bandDots = test::CountRgb(stats, 4, s.DevY(60), 12, s.DevY(300), SlotColour(4));
  const int bandArea = 9 * (s.DevY(300) - s.DevY(60) + 1);
  EXPECT_GT(bandDots, bandArea / 16);
  EXPECT_LT(bandDots, bandArea / 2);
  // The inside of the table is not dotted.
  EXPECT_EQ(test::CountRgb(stats, s.DevX(20), s.DevY(300), s.DevX(30), s.DevY(330), SlotColour(4)),
            0);
  // Title in slot 7, headings in slot 5, rows in slot 6.
  EXPECT_GT(test::CountRgb(stats, s.DevX(150), 0, s.DevX(490), s.DevY(44), SlotColour(7)), 200);
  EXPECT_GT(test::CountRgb(stats, s.DevX(41), s.DevY(50), s.DevX(620), s.DevY(67), SlotColour(5)),
            100);
  EXPECT_GT(test::CountRgb(stats, s.DevX(41), s.DevY(72), s.DevX(620), s.DevY(314), SlotColour(6)),
            1000);
  test::ExpectMatchesReference(dir + "/stats.png", "statistics_Vga");
  test::ExpectMatchesReference(dir + "/main.png", "statistics_main_Vga");

  // Back on a fully redrawn main screen; a click on the status area opens the table again.
  EXPECT_EQ(test::DifferingPixels(main, back), 0);
  EXPECT_EQ(test::DifferingPixels(stats, clicked), 0);
  EXPECT_EQ(test::DifferingPixels(main, back2), 0);
  test::RemoveWhenPassed(dir);
}

TEST(StatisticsE2e, LongNamesAndTheOtherDisplays) {
  struct Case {
    const char* option;
    test::Screen screen;
  };
  for (const Case& c : {Case{"cga", test::kCgaScreen}, Case{"herc", test::kHercScreen},
                        Case{"ega", test::kEgaScreen}}) {
    const std::string dir = test::PreparedDir(std::string("statistics_") + c.option);
    // 30 characters: cut at the status box's frame on CGA and EGA (whole on Hercules), cut to 22
    // in the title.
    test::WriteStudentFile(dir + "/Long.Dat", "Bartholomew Christopherson-Lee", {{5, {1, 3}}});
    Script script(c.screen);
    script.Start().Shot("main").Key("S").Shot("stats").Key("SPACE").QuitDiscarding();
    const test::RunResult run =
        test::RunHarmovista({std::string("--display=") + c.option, "Long.Dat"}, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
    test::PngImage stats;
    ASSERT_TRUE(test::LoadPng(dir + "/stats.png", stats));
    EXPECT_EQ(stats.width, c.screen.width);
    test::ExpectMatchesReference(dir + "/stats.png", std::string("statistics_") + c.option);
    test::ExpectMatchesReference(dir + "/main.png", std::string("statistics_main_") + c.option);
    test::RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv

// The Activity pull-down of the real program: how it opens and closes, what it leaves on the
// screen, its keyboard highlight, and the entry it remembers.
#include <gtest/gtest.h>

#include "activities/activity_menu.h"
#include "activity_e2e.h"
#include "state/activity_table.h"

namespace hv {
namespace {

using test::Script;
const test::Screen& kVga = test::kVgaScreen;

TEST(ActivityMenuE2e, ClosingPutsBackTheScreenBeneath) {
  const std::string dir = test::PreparedDir("menu_close");
  Script script(kVga);
  script.Start().Shot("main");
  script.Key("ALT-A").Shot("menu").Key("ESC").Shot("esc");
  script.Click(95, 10).Shot("clicked").RClick(300, 100).Shot("rclick");
  script.Key("ALT-A").Click(500, 100).Shot("right_of_menu");
  script.Key("ALT-A").Click(40, 100).Shot("left_of_menu");
  script.Key("ALT-A").Click(300, 153).Shot("below_rows");
  // Rows 7 and 8 of the second column hold no entry: the menu stays open, its highlight put.
  script.Key("ALT-A").Click(300, 125).Click(300, 141).Shot("empty_rows").Key("ESC");
  script.Shot("end").Quit();
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::PngImage main, menu, clicked;
  ASSERT_TRUE(test::LoadPng(dir + "/main.png", main));
  ASSERT_TRUE(test::LoadPng(dir + "/menu.png", menu));
  ASSERT_TRUE(test::LoadPng(dir + "/clicked.png", clicked));
  test::ExpectMatchesReference(dir + "/menu.png", "activity_menu_Vga");
  // The menu covers its frame, with the first entry highlighted.
  EXPECT_GT(test::DifferingPixels(main, menu), 5000);
  EXPECT_GT(test::WhiteInItem(menu, kVga, 11), 1000);
  EXPECT_EQ(test::WhiteInItem(menu, kVga, 17), 0);
  // A click on "Activity" in the menu bar opens the same menu.
  EXPECT_EQ(test::DifferingPixels(menu, clicked), 0);

  for (const char* name : {"esc", "rclick", "right_of_menu", "left_of_menu", "below_rows", "end"}) {
    test::PngImage shot;
    ASSERT_TRUE(test::LoadPng(dir + "/" + name + ".png", shot));
    EXPECT_EQ(test::DifferingPixels(main, shot), 0) << name;
  }
  test::PngImage empty;
  ASSERT_TRUE(test::LoadPng(dir + "/empty_rows.png", empty));
  EXPECT_EQ(test::DifferingPixels(menu, empty), 0);
  test::RemoveWhenPassed(dir);
}

TEST(ActivityMenuE2e, UpAndDownWrapAroundTheEntries) {
  const std::string dir = test::PreparedDir("menu_wrap");
  Script script(kVga);
  script.Start().Key("ALT-A").Shot("first");
  script.Key("UP").Shot("up").Key("DOWN").Shot("down_again");
  script.Key("UP").Key("UP").Shot("up_twice");
  // Left and Right do nothing.
  script.Key("LEFT").Key("RIGHT").Shot("sideways").Key("ESC");
  // The highlight is remembered while the menu is closed.
  script.Key("ALT-A").Shot("reopened").Key("ESC").Quit();
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::PngImage first, up, downAgain, upTwice, sideways, reopened;
  ASSERT_TRUE(test::LoadPng(dir + "/first.png", first));
  ASSERT_TRUE(test::LoadPng(dir + "/up.png", up));
  ASSERT_TRUE(test::LoadPng(dir + "/down_again.png", downAgain));
  ASSERT_TRUE(test::LoadPng(dir + "/up_twice.png", upTwice));
  ASSERT_TRUE(test::LoadPng(dir + "/sideways.png", sideways));
  ASSERT_TRUE(test::LoadPng(dir + "/reopened.png", reopened));
  // Up from "Hi-Lo Game" highlights "Melodic Dictation", Down from there "Hi-Lo Game".
  EXPECT_EQ(test::WhiteInItem(up, kVga, 11), 0);
  EXPECT_GT(test::WhiteInItem(up, kVga, 24), 1000);
  EXPECT_EQ(test::DifferingPixels(first, downAgain), 0);
  EXPECT_GT(test::WhiteInItem(upTwice, kVga, 23), 1000);
  EXPECT_EQ(test::WhiteInItem(upTwice, kVga, 24), 0);
  EXPECT_EQ(test::DifferingPixels(upTwice, sideways), 0);
  EXPECT_EQ(test::DifferingPixels(upTwice, reopened), 0);
  test::RemoveWhenPassed(dir);
}

TEST(ActivityMenuE2e, ClicksChooseByRowAndTheChoiceIsRemembered) {
  const std::string dir = test::PreparedDir("menu_rows");
  Script script(kVga);
  // y 102 lies between the fifth and the sixth entry of the first column: it is the fifth
  // ("Scales"). Alt-B then ends the activity once its question has been played.
  script.Start().Key("ALT-A").Click(150, 102).Settle(200).Key("ALT-B").Settle(40);
  script.Key("ALT-A").Shot("after_scales").Key("ESC");
  // The first row of the second column at its lower edge, y 38.
  script.Key("ALT-A").Click(241, 38).Settle(200).Key("ALT-B").Settle(40);
  script.Key("ALT-A").Shot("after_chords").Key("ESC").Quit();
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::PngImage afterScales, afterChords;
  ASSERT_TRUE(test::LoadPng(dir + "/after_scales.png", afterScales));
  ASSERT_TRUE(test::LoadPng(dir + "/after_chords.png", afterChords));
  EXPECT_GT(test::WhiteInItem(afterScales, kVga, 15), 1000);
  EXPECT_EQ(test::WhiteInItem(afterScales, kVga, 11), 0);
  EXPECT_EQ(test::WhiteInItem(afterScales, kVga, 16), 0);
  EXPECT_GT(test::WhiteInItem(afterChords, kVga, 19), 1000);
  EXPECT_EQ(test::WhiteInItem(afterChords, kVga, 15), 0);
  test::RemoveWhenPassed(dir);
}

// Every activity, launched by a click on its entry and left with aBort before its answer:
// back in Free Form Play the staff is empty on the grand staff again, the status line reads
// "Free Form Play." as before, and no try is counted.
TEST(ActivityMenuE2e, EveryActivityReturnsToAnEmptyFreeFormPlay) {
  const std::string dir = test::PreparedDir("menu_every");
  test::WriteStudentFile(dir + "/Tess.Dat", "Tess Example", {});
  Script script(kVga);
  script.Start().Shot("main");
  for (int a = 1; a <= ACTIVITY_COUNT; ++a) {
    int vx = 0;
    int vy = 0;
    ActivityMenuEnterPoint(ActivityMenuItemOf(a), vx, vy);
    script.Key("ALT-A").Click(vx, vy).Line("key ALT-B").Settle(300);
    script.Shot("after_" + std::to_string(a));
  }
  test::SaveStudent(script);
  test::QuitByClick(script, "Y");
  const test::RunResult run = test::RunHarmovista({"Tess.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::PngImage main;
  ASSERT_TRUE(test::LoadPng(dir + "/main.png", main));
  for (int a = 1; a <= ACTIVITY_COUNT; ++a) {
    test::PngImage after;
    ASSERT_TRUE(test::LoadPng(dir + "/after_" + std::to_string(a) + ".png", after));
    // The staves and the answer column, and the "Activity:" line.
    EXPECT_EQ(test::DifferingIn(main, after, 0, kVga.DevY(20), kVga.width - 1, kVga.DevY(240)), 0)
        << ACTIVITY_NAMES[static_cast<size_t>(a)];
    EXPECT_EQ(test::ActivityLineDiffers(main, after, kVga), 0)
        << ACTIVITY_NAMES[static_cast<size_t>(a)];
  }
  for (int a = 1; a <= ACTIVITY_COUNT; ++a) {
    const ActivityTally tally = test::SavedTally(dir + "/Tess.Dat", a);
    EXPECT_EQ(tally.tries, 0) << ACTIVITY_NAMES[static_cast<size_t>(a)];
    EXPECT_EQ(tally.correct, 0) << ACTIVITY_NAMES[static_cast<size_t>(a)];
  }
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv

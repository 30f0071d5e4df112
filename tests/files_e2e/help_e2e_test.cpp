// The Help menu of the real program: every help screen's frame, bottom row, title and texts,
// the remembered item, the context item during an activity and aBort from a help screen.
#include <gtest/gtest.h>

#include "files_e2e.h"

namespace hv {
namespace {

using test::Script;

// One piece of text expected on a text dump. Columns and rows count from 1, so {36, 1, "Menu
// Help"} begins in the 36th cell of the top row.
struct Text {
  int column, row;
  const char* text;
};

// Each text is checked on its own at its own place, so a list can pick out a few lines of a screen
// and leave the rest of it unchecked.
void ExpectTexts(const std::string& dump, std::initializer_list<Text> texts) {
  for (const Text& t : texts) test::ExpectTextAt(dump, t.column, t.row, t.text);
}

// Checks what the help screens share. Three corners and one cell of the right side stand for the
// whole frame; `mouse` chooses which bottom row is expected. The indexes into `rows` count from 0,
// while ExpectTextAt counts from 1: rows[23] is screen row 24, just above the prompt in row 25.
void ExpectHelpFrame(const std::string& dump, bool mouse) {
  const auto rows = test::ReadTextDump(dump);
  // Guards the indexing below against a short dump. A failure here leaves only this helper; the
  // calling test runs on.
  ASSERT_GE(rows.size(), 25u) << dump;
  EXPECT_EQ(rows[0][0], U'┌') << dump;
  EXPECT_EQ(rows[23][0], U'└') << dump;
  EXPECT_EQ(rows[23][79], U'┘') << dump;
  EXPECT_EQ(rows[12][79], U'│') << dump;
  if (mouse) {
    // The leading spaces are part of the expected text, so the left end of the row must be blank
    // as well. The prompt has 42 characters and starts at column 19, which is 40 - 42/2 + 1 - 2 +
    // 1 cells only when all 18 spaces are kept.
    test::ExpectTextAt(dump, 1, 25,
                       std::string(18, ' ') + "Click on the left or right button to exit.");
  } else {
    test::ExpectTextAt(dump, 1, 25, std::string(28, ' ') + "Press any key to exit.");
  }
}

// One run visits the four topics in menu order and comes round to the first again. The checks
// follow after the program has ended, reading the dumps by the names given in the script.
TEST(HelpE2e, EveryTopicOfTheMenu) {
  const std::string dir = test::PreparedDir("help_topics");
  Script script(test::kVgaScreen);
  script.Start().Shot("main");
  // Each pull-down opens on the item chosen last: Enter, then Down and Enter three times.
  script.Key("ALT-H").Key("ENTER").Text("menus").Key("SPACE").Shot("back");
  // This screen is left by a click, the others by a key, so both ways out are exercised.
  script.Key("ALT-H").Key("DOWN").Key("ENTER").Text("mouse").Line(test::TextClick(5, 5)).Settle();
  script.Key("ALT-H").Key("DOWN").Key("ENTER").Text("keyboard").Key("SPACE");
  script.Key("ALT-H").Key("DOWN").Key("ENTER").Text("freeform").Key("SPACE");
  // Down on the last item wraps to the first.
  script.Key("ALT-H").Key("DOWN").Key("ENTER").Text("menus2").Key("SPACE");
  script.Key("ALT-F").Click(20, 95).Settle(40);
  // Text() without a name hands over the finished script; Text("menus") adds a step that writes
  // menus.txt.
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  for (const char* name : {"menus", "mouse", "keyboard", "freeform"}) {
    ExpectHelpFrame(dir + "/" + name + ".txt", true);
  }
  // Titles stand in the frame's top row, starting at column 40 - length/2 in whole numbers: "Menu
  // Help" has 9 characters and starts at 36, "Mouse Help" has 10 and starts at 35.
  ExpectTexts(dir + "/menus.txt", {{36, 1, "Menu Help"},
                                   {15, 4, "Menu:"},
                                   {21, 4, "Description:"},
                                   {15, 6, "File:"},
                                   {21, 6, "Use this menu to Save/Load/Add to your progress,"},
                                   {11, 9, "Activity:"},
                                   {21, 10, "Each activity will present 10 problems."},
                                   {8, 12, "Performance:"},
                                   {21, 13, "play music.  Built-in music is not affected."},
                                   {14, 15, "Setup:"},
                                   {15, 18, "Help:"},
                                   {4, 21, "Vantok Software:"},
                                   {21, 21, "Use this to activate the Vantok Software Logo."}});
  // The doubled spaces inside these lines belong to the expected screen text and must not be
  // tidied.
  ExpectTexts(dir + "/mouse.txt", {{35, 1, "Mouse Help"},
                                   {18, 6, "Use of the mouse is very simple.  First, there are"},
                                   {16, 7, "NO double clicks, or click-and-drags in  Harmovista."},
                                   {18, 12, "When drawing  notes on the staves,  you may remove"},
                                   {16, 14, "pressing the right button."},
                                   {18, 17, "In the  Setup  Screens,  use the  left  button  to"},
                                   {16, 20, "in the activities is described in each activity."}});
  ExpectTexts(dir + "/keyboard.txt", {{34, 1, "Keyboard Help"},
                                      {6, 5, "Alt-key Presses:"},
                                      {8, 7, "Alt-A: Activity Sub-menu"},
                                      {8, 13, "Alt-U: Vantok Logo"},
                                      {44, 5, "Normal key Presses:"},
                                      {46, 7, "a, A: Arpeggiate"},
                                      {49, 13, "-: Decrement speed"},
                                      {6, 17, "Function key Presses:"},
                                      {8, 19, "F1- F5: Note Icons"},
                                      {8, 20, "F6-F10: Accidental Icons"},
                                      {44, 17, "Arrow key Presses:"},
                                      {46, 19, "Activates the \"crossbars\""},
                                      {46, 22, "or press ESC to abort."}});
  ExpectTexts(dir + "/freeform.txt",
              {{31, 1, "Free Form Play Help"},
               {18, 4, "Free Form Play is a non-graded  and non-structured"},
               {16, 8, "on the staves."},
               {18, 11, "To hear  your creation,  click on Replay  or press"},
               {16, 12, "\"r\".   Alter the  playback by using  the Performance"},
               {16, 15, "recover it."},
               {18, 18, "Timing  is  determined  by the  note's  horizontal"},
               {16, 20, "note used, and the current performance type."}});
  // Comparing the whole dumps shows that the wrap led back to the same screen, without listing its
  // texts again.
  EXPECT_EQ(test::ReadFileText(dir + "/menus2.txt"), test::ReadFileText(dir + "/menus.txt"));
  // The main screen is drawn again after a help screen.
  test::ExpectSamePicture(dir + "/main.png", dir + "/back.png");
  test::Done(dir);
}

TEST(HelpE2e, WithoutAMouseTheBottomRowAsksForAKey) {
  const std::string dir = test::PreparedDir("help_keys");
  Script script(test::kVgaScreen);
  // Up on the first item wraps to the last, the mirror of the Down wrap in the test above.
  script.Start().Key("ALT-H").Key("UP").Key("ENTER").Text("freeform").Key("SPACE");
  // With no mouse the File menu is worked by keys too: Up wraps to its last item, which ends the
  // program.
  script.Key("ALT-F").Key("UP").Key("ENTER").Settle(40);
  const test::RunResult run = test::RunHarmovista({"--no-mouse"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectHelpFrame(dir + "/freeform.txt", false);
  test::ExpectTextAt(dir + "/freeform.txt", 31, 1, "Free Form Play Help");
  test::Done(dir);
}

// Hi-Lo Game (the first activity of the Activity menu) with its help screen opened from the
// Help menu; `afterHelp` is what the script does on the help screen.
test::RunResult RunActivityHelp(const std::string& dir, const std::string& afterHelp) {
  // Leaves hilo.txt, the help seen during the activity, and after.txt, the help seen once it has
  // ended, in `dir` for the caller to check.
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-A").Key("ENTER").Settle(60);
  script.Key("ALT-H").Key("UP").Key("ENTER").Text("hilo").Settle(40);
  script.Key(afterHelp).Settle(60);
  script.Key("ALT-B").Settle(60);  // the activity ends, if it has not yet
  // No arrow key is needed: the menu reopens on the last item, chosen above. What that item shows
  // tells whether the activity is over.
  script.Key("ALT-H").Key("ENTER").Text("after").Key("SPACE");
  script.Key("ALT-F").Click(20, 95).Settle(40);
  return test::RunHarmovista({}, script.Text(), dir);
}

TEST(HelpE2e, DuringAnActivityItsOwnHelp) {
  const std::string dir = test::PreparedDir("help_activity");
  // Space only closes the help screen, so the Alt-B that follows in the helper is what ends the
  // activity.
  const test::RunResult run = RunActivityHelp(dir, "SPACE");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string hilo = dir + "/hilo.txt";
  ExpectHelpFrame(hilo, true);
  ExpectTexts(hilo, {{33, 1, "Hi-Lo Game Help"},
                     {17, 6, "For each problem, Harmovista will play  two notes,"},
                     {15, 10, "above or below the first note."},
                     {17, 13, "In this  activity,  there are  three ways  to draw"},
                     {15, 18, "when you are finished."}});
  // Back in Free Form Play the same item shows the Free Form Play screen.
  test::ExpectTextAt(dir + "/after.txt", 31, 1, "Free Form Play Help");
  test::Done(dir);
}

// Alt-B on the help screen ends the activity: the help screen leaves the aBort command for it.
TEST(HelpE2e, AltBOnTheHelpScreenEndsTheActivity) {
  const std::string dir = test::PreparedDir("help_abort");
  // The script is written out here because RunActivityHelp presses Alt-B again later, which would
  // end the activity even if the help screen had swallowed the first one.
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-A").Key("ENTER").Settle(60);
  script.Key("ALT-H").Key("UP").Key("ENTER").Settle(40).Key("ALT-B").Settle(60);
  script.Key("ALT-H").Key("ENTER").Text("after").Key("SPACE");
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Had Alt-B merely closed the help screen, Hi-Lo Game would still be running and this item would
  // show its help instead.
  test::ExpectTextAt(dir + "/after.txt", 31, 1, "Free Form Play Help");
  test::Done(dir);
}

}  // namespace
}  // namespace hv

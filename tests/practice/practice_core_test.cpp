// Practice mode's core: the host option, the level rule, and the spelling helpers that the
// generators build on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/practice/practice.h"
#include "activities/practice/spelling.h"
#include "activity_rig.h"
#include "headless_machine.h"
#include "notation/staff.h"
#include "platform/host/options.h"

namespace hv {
namespace {

// Each case parses into a fresh HostOptions, so no level carries over from the case before. A bare
// --practice means level 1, auto is read in either case, and no argument leaves practice at 0.
TEST(PracticeOption, LevelsAndAuto) {
  const struct {
    std::vector<std::string> args;
    int practice;
  } cases[] = {
      {{}, 0},
      {{"--practice"}, 1},
      {{"--practice=1"}, 1},
      {{"--practice=4"}, 4},
      {{"--practice=auto"}, pc::PRACTICE_AUTO},
      {{"--practice=AUTO", "Anna.Dat"}, pc::PRACTICE_AUTO},
  };
  for (const auto& c : cases) {
    pc::HostOptions o;
    std::string message;
    // An assertion that stops the test, since o.practice means something only when parsing ended
    // in Run.
    ASSERT_EQ(pc::ParseHostOptions(c.args, o, message), pc::ParseOutcome::Run) << message;
    // The first case has no arguments, so args[0] would read past the end of an empty vector.
    EXPECT_EQ(o.practice, c.practice) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(PracticeOption, AWrongLevelIsAWrongOption) {
  // The values sit just outside 1 to 4 or are not whole numbers. "2x" checks that a valid leading
  // digit is not enough.
  for (const std::string arg : {"--practice=0", "--practice=5", "--practice=7", "--practice=",
                                "--practice=two", "--practice=-1", "--practice=2x"}) {
    pc::HostOptions o;
    std::string message;
    EXPECT_EQ(pc::ParseHostOptions({arg}, o, message), pc::ParseOutcome::ExitUsage) << arg;
    // Without a newline find gives npos, and substr then takes the whole message. The rejected
    // argument must stand in the first line, while the usage text may come anywhere.
    const std::string firstLine = message.substr(0, message.find('\n'));
    EXPECT_NE(firstLine.find(arg), std::string::npos) << firstLine;
    EXPECT_NE(message.find("usage:"), std::string::npos);
  }
}

TEST(PracticeOption, HelpListsIt) {
  EXPECT_NE(pc::UsageText().find("--practice[=LEVEL]"), std::string::npos);
}

TEST(PracticeLevels, EightRightGoUpFourOrFewerGoDown) {
  const struct {
    int level, rights, next;
  } cases[] = {
      {1, 8, 2}, {1, 10, 2}, {3, 9, 4}, {4, 10, 4},  // up, never above 4
      {2, 4, 1}, {4, 0, 3},  {1, 0, 1},              // down, never below 1
      {2, 5, 2}, {3, 7, 3},                          // 5 to 7 right: the level stays
  };
  // NextLevel gets the level and the count as arguments, so these cases need neither a machine nor
  // a reset.
  for (const auto& c : cases) {
    EXPECT_EQ(NextLevel(c.level, c.rights), c.next) << c.level << " " << c.rights;
  }
}

TEST(PracticeLevels, ModeFollowsTheOption) {
  // Practice state lives outside the machine, so it is cleared before the first machine exists and
  // again at the end for the tests that follow. The inner scopes end each machine before the next
  // is built with other options.
  ResetPractice();
  {
    test::HeadlessMachine machine;
    EXPECT_FALSE(PracticeMode());
    EXPECT_EQ(ProblemsPerLaunch(), 1);
    EXPECT_EQ(LevelTag(), "");
    // Even with practice off, a launch has a level, and it is 1.
    BeginLaunch(7);
    EXPECT_EQ(PracticeLevel(), 1);
  }
  {
    test::HeadlessOptions options;
    options.practice = 3;
    test::HeadlessMachine machine(options);
    BeginLaunch(7);
    EXPECT_TRUE(PracticeMode());
    EXPECT_FALSE(AdaptiveLevels());
    EXPECT_EQ(ProblemsPerLaunch(), PRACTICE_PROBLEMS);
    EXPECT_EQ(PracticeLevel(), 3);
    EXPECT_EQ(LevelTag(), "  L3");
    CountLaunchRight();
    CountLaunchRight();
    EXPECT_EQ(LaunchRights(), 2);
  }
  {
    test::HeadlessOptions options;
    options.practice = pc::PRACTICE_AUTO;
    test::HeadlessMachine machine(options);
    EXPECT_TRUE(AdaptiveLevels());
    EXPECT_EQ(ChooseLevel(4), 1);  // every activity starts at level 1
  }
  ResetPractice();
}

// With adaptive levels each activity climbs after 8 or more right and falls after 4 or fewer;
// the closing message of every launch waits for a key.
TEST(PracticeLevels, AutoLevelsFollowEachActivitysLaunches) {
  ResetPractice();
  test::HeadlessOptions options;
  options.practice = pc::PRACTICE_AUTO;
  test::HeadlessMachine machine(options);
  test::ResetToStartUpState();
  DrawMainScreen();
  // The rows are one sequence, not separate cases: each starts from the level the activity's last
  // launch left. Activity 1 goes 1, 2, 3, stays at 3 with 6 right, drops to 2, then climbs to 3
  // and 4. Activity 7 goes to 2 and back to 1 in between without disturbing it.
  const struct {
    int activity, rights, levelAfter;
  } launches[] = {
      {1, 8, 2}, {1, 10, 3}, {7, 9, 2}, {1, 6, 3}, {1, 4, 2}, {7, 0, 1}, {1, 9, 3}, {1, 8, 4},
  };
  for (const auto& l : launches) {
    BeginLaunch(l.activity);
    for (int k = 0; k < l.rights; ++k) CountLaunchRight();
    // The key must be queued before FinishLaunch, which does not return until it gets one. The
    // script's 200 ms then pass inside that call, as the clock readings around it show.
    machine.Feed("wait 200\nkey SPACE");
    const int64_t start = machine.NowMs();
    FinishLaunch();
    EXPECT_GE(machine.NowMs() - start, 200) << "the message waits for the key";
    // Read after FinishLaunch, which is where the count of right answers changes the activity's
    // level.
    EXPECT_EQ(ChooseLevel(l.activity), l.levelAfter) << l.activity << " " << l.rights;
  }
  // The tag shows the current launch's level, so activity 1 is begun again to make its level 4
  // visible.
  BeginLaunch(1);
  EXPECT_EQ(LevelTag(), "  L4");
  EXPECT_EQ(ChooseLevel(4), 1);  // an activity not yet launched
  test::EndActivityState();
  ResetPractice();
}

// MIDI notes from music theory: C4 = 60, letters C D E F G A B at 0 2 4 5 7 9 11.
int Midi(char letter, int accidental, int octave) {
  // A letter's index here is also its index in semis. Any other letter gives npos and an index out
  // of range, so callers pass only capitals A to G.
  const std::string letters = "CDEFGAB";
  const int semis[7] = {0, 2, 4, 5, 7, 9, 11};
  // Octave 4 starts at 12 * 5 = 60. B double flat 3 is 48 + 11 - 2 = 57.
  return 12 * (octave + 1) + semis[letters.find(letter)] + accidental;
}

TEST(Spelling, AccidentalThatSoundsANote) {
  // Position 21 is middle C, 16 A4, 10 G5, 32 F2, 22 B3; 9 and 33 lie just beyond the staff.
  const struct {
    int position, note, accidental;
  } cases[] = {
      {21, Midi('C', 0, 4), 0},
      {21, Midi('C', 1, 4), 1},
      {22, Midi('C', 0, 4), 1},
      {22, Midi('B', -2, 3), -2},
      {16, Midi('A', -1, 4), -1},
      {10, Midi('G', 2, 5), 2},
      {32, Midi('F', 0, 2), 0},
      {32, Midi('F', -1, 2), -1},
      {9, Midi('A', 0, 5), 0},
      {33, Midi('E', -1, 2), -1},
      {16, Midi('A', 3, 4), kNoSpelling},
      {16, Midi('A', -3, 4), kNoSpelling},
  };
  // The accidental is the note minus the row's natural pitch: C4 on the B3 row is 60 - 59 = 1.
  // Beyond two semitones either way there is no spelling, as with 72 on the A4 row, which is 3
  // away.
  for (const auto& c : cases) {
    EXPECT_EQ(AccidentalToSound(c.position, c.note), c.accidental) << c.position << " " << c.note;
  }
}

TEST(Spelling, WrittenNoteNames) {
  const struct {
    int position, accidental;
    const char* name;
  } cases[] = {
      {19, 0, "E4"},
      {18, 1, "F-sharp4"},
      {23, -1, "A-flat3"},
      {22, -2, "B-double-flat3"},
      {14, 2, "C-double-sharp5"},
      {21, -1, "C-flat4"},
      {22, 1, "B-sharp3"},
      {10, 0, "G5"},
      {32, 0, "F2"},
  };
  // The octave number follows the written letter, not the sound: C-flat4 sounds as B3 and B-sharp3
  // as C4, yet each keeps its letter's octave.
  for (const auto& c : cases) {
    EXPECT_EQ(WrittenNoteName(c.position, c.accidental), c.name);
  }
  // Keys count semitones from C as 1, so E-flat is 4 and F-sharp 7.
  EXPECT_EQ(KeyName(4), "E-flat");
  EXPECT_EQ(KeyName(7), "F-sharp");
}

TEST(Spelling, RandomOtherThanAvoidsThePreviousDrawAndReachesTheRest) {
  test::HeadlessMachine machine;
  for (const int n : {2, 3, 12}) {
    // A previous of -1 stands for no earlier draw, so nothing is excluded and all n values must
    // turn up.
    for (int previous = -1; previous < n; ++previous) {
      std::set<int> seen;
      // With at most 12 values, 400 even draws leave practically no chance of missing one. For n =
      // 2 with a previous draw, only one value remains, and every draw must give it.
      for (int k = 0; k < 400; ++k) {
        const int draw = RandomOtherThan(n, previous);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, n);
        ASSERT_NE(draw, previous);
        seen.insert(draw);
      }
      EXPECT_EQ(static_cast<int>(seen.size()), previous < 0 ? n : n - 1) << n << " " << previous;
    }
  }
}

}  // namespace
}  // namespace hv

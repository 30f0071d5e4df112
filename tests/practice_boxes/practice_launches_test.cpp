// A practice launch of each answer-box activity run in the process at every level: ten problems
// asked and answered "1", each counted as a try, the right ones as correct, and the launch's
// count of right answers the activity's.
#include <gtest/gtest.h>

#include <string>

#include "activities/practice/practice.h"
#include "practice_rig.h"

namespace hv {
namespace {

// Ten answers "1", each followed by a key for the wait after a wrong answer (a right answer's
// next problem takes no notice of it), and a key for the closing message.
std::string TenAnswers() {
  std::string lines;
  for (int k = 0; k < PRACTICE_PROBLEMS; ++k) lines += "wait 20000\nkey 1\nwait 20000\nkey SPACE\n";
  return lines + "wait 20000\nkey SPACE";
}

TEST(PracticeLaunches, TenProblemsAnsweredAndCountedAtEveryLevel) {
  for (int16_t activity : {MELODIC_SHAPES, RHYTHMS, SCALES, TRIADS, ARPEGGIO_IDENT,
                           FOUR_NOTE_CHORDS, MELODIC_MODES, CHORD_PROGRESSIONS}) {
    for (int level = 1; level <= PRACTICE_LEVELS; ++level) {
      const std::string what = std::string(ACTIVITY_NAMES[static_cast<size_t>(activity)]) +
                               " level " + std::to_string(level);
      ResetPractice();
      test::ActivityRig rig(activity, pc::Adapter::Vga, 2, level);
      BeginLaunch(activity);
      ASSERT_TRUE(PracticeMode());
      EXPECT_EQ(PracticeLevel(), level);
      rig.Run(TenAnswers());
      EXPECT_EQ(rig.Tally().tries, PRACTICE_PROBLEMS) << what;
      EXPECT_EQ(rig.Tally().correct, LaunchRights()) << what;
      EXPECT_LT(LaunchRights(), PRACTICE_PROBLEMS) << what << ": box 1 is not always right";
      EXPECT_FALSE(ProblemItem().empty()) << what;
    }
  }
}

}  // namespace
}  // namespace hv

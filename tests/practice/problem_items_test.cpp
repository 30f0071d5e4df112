// What each staff-entry activity's fixed problem asks, named in musician's words for the answer
// history (the fixed problems as the activities describe them).
#include <gtest/gtest.h>

#include <string>

#include "activities/practice/practice.h"
#include "activity_rig.h"

namespace hv {
namespace {

TEST(ProblemItems, TheFixedProblemsAreNamed) {
  const struct {
    int16_t activity;
    const char* item;
    const char* skill;  // what it trains, whatever its pitch
  } cases[] = {
      {HI_LO_GAME, "C4 then G4", "perfect fifth up"},
      {MELODIC_INTERVALS, "minor seventh up from F4", "minor seventh up"},
      {HARMONIC_INTERVALS, "perfect fourth up from A4", "perfect fourth"},
      {MISSING_NOTES, "Min sus4 chord on F-sharp4 without its third",
       "missing third of a minor chord with added fourth"},
      // Two eighths, an eighth and two sixteenths, four sixteenths: the mixed figure comes last.
      {RHYTHMIC_DICTATION, "rhythm 2 5 4 2 1", "rhythm with an eighth and two sixteenths"},
      // Row 12 walks -2 -1 0 2 1: its widest step between beats is a third.
      {MELODIC_DICTATION, "melody in F major, row 12, rhythm 1 2 1 1",
       "melody with thirds, with eighths"},
  };
  for (const auto& c : cases) {
    SetProblemItem("", "");
    test::ActivityRig rig(c.activity);
    // aBort once the question has been set and played.
    rig.Run("wait 5000\nkey ALT-B");
    EXPECT_EQ(ProblemItem(), c.item) << "activity " << c.activity;
    EXPECT_EQ(ProblemSkill(), c.skill) << "activity " << c.activity;
  }
}

}  // namespace
}  // namespace hv

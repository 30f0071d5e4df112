// Outside practice mode every answer-box activity names its one fixed problem as a musician
// would: run in the process up to its question and withdrawn with aBort.
#include <gtest/gtest.h>

#include <string>

#include "activities/practice/practice.h"
#include "practice_rig.h"

namespace hv {
namespace {

TEST(FixedProblemItems, EachActivityNamesWhatItAsks) {
  const struct {
    int16_t activity;
    std::string item;
    std::string skill;  // what it trains, whatever its pitch
  } cases[] = {
      {MELODIC_SHAPES, "melodic shape 4: a walk through ten turning points (step 4)",
       "shape of a walk through turning points"},
      // The two sixteenths and an eighth is the hardest figure of the eight beats.
      {RHYTHMS, "rhythm 5 6 5 2 4 5 5 1", "rhythm with two sixteenths and an eighth"},
      {SCALES, "melodic minor scale on C4", "melodic minor scale"},
      {TRIADS, "minor triad, root position, E4", "minor triad, root position"},
      {ARPEGGIO_IDENT, "minor seventh chord, arpeggio from D-flat3", "minor seventh arpeggio"},
      {FOUR_NOTE_CHORDS, "major chord with added second on E-flat4",
       "major chord with added second"},
      {MELODIC_MODES, "Dorian mode on B-flat3", "Dorian mode"},
      {CHORD_PROGRESSIONS, "chord progression 1 4 1 5 in F major", "progression I-IV-I-V"},
  };
  for (const auto& c : cases) {
    SetProblemItem("", "");
    test::ActivityRig rig(c.activity);
    EXPECT_FALSE(PracticeMode());
    rig.Run("wait 30000\nkey ALT-B");
    EXPECT_EQ(ProblemItem(), c.item) << ACTIVITY_NAMES[static_cast<size_t>(c.activity)];
    EXPECT_EQ(ProblemSkill(), c.skill) << ACTIVITY_NAMES[static_cast<size_t>(c.activity)];
    EXPECT_EQ(rig.Tally().tries, 0) << "withdrawn";
  }
}

}  // namespace
}  // namespace hv

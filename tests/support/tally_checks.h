// Checks of the counts a student's file keeps for an activity.
#pragma once

#include <gtest/gtest.h>

#include "state/student_record.h"

namespace hv::test {

// The tries and the correct answers of `tally`.
inline void ExpectTally(const ActivityTally& tally, int tries, int correct) {
  EXPECT_EQ(tally.tries, tries) << "tries";
  EXPECT_EQ(tally.correct, correct) << "correct answers";
}

}  // namespace hv::test

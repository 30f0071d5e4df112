// Checks of the counts a student's file keeps for an activity.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless_machine.h"
#include "setup/data_files.h"
#include "state/student_record.h"

namespace hv::test {

// The tries and the correct answers of `tally`.
inline void ExpectTally(const ActivityTally& tally, int tries, int correct) {
  EXPECT_EQ(tally.tries, tries) << "tries";
  EXPECT_EQ(tally.correct, correct) << "correct answers";
}

// The tally of `activity` in the student file at `path`, which must read back.
inline ActivityTally SavedTally(const std::string& path, int activity) {
  const std::string text = ReadFileText(path);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  StudentImage image;
  EXPECT_TRUE(DecodeStudentFile(bytes, image)) << path;
  return image.tallies[static_cast<size_t>(activity - 1)];
}

}  // namespace hv::test

// The student record: per activity the problems answered right and tried. The student's name is
// `studentName` (state/state.h); the operations on the record are in progress/student.h.
#pragma once

#include <array>
#include <cstdint>

namespace hv {

constexpr int kActivityCount = 14;

struct ActivityTally {
  uint16_t correct = 0;  // problems answered right
  uint16_t tries = 0;    // problems tried
};

struct StudentRecord {
  // Index 0 is activity 1. Tally(a) takes an ActivityId 1..14.
  std::array<ActivityTally, kActivityCount> tallies{};

  ActivityTally& Tally(int activity) { return tallies[activity - 1]; }
  const ActivityTally& Tally(int activity) const { return tallies[activity - 1]; }
};

// The one student record of the run.
inline StudentRecord student;

}  // namespace hv

// The rig of the answer-box activities run in the process (the shared ActivityRig), and the
// score's entries read back for comparison.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "activity_rig.h"
#include "notation/score.h"
#include "state/state.h"

namespace hv::test {

struct Entry {
  int position;
  int x;  // as the score keeps it
  int code;
  bool operator==(const Entry&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "(" << e.position << ", " << e.x << ", " << e.code << ")";
}

// Entries 1..entryCount of the ScoreBuffer.
inline std::vector<Entry> ScoreEntries() {
  std::vector<Entry> entries;
  for (int k = 1; k <= entryCount; ++k) {
    entries.push_back({ScoreBuffer[k].position, ScoreBuffer[k].x, ScoreBuffer[k].code});
  }
  return entries;
}

}  // namespace hv::test
